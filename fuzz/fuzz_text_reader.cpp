// The data-file reader on arbitrary text: the first line is the keyword, the
// rest the file. Every value is read until the reader closes itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/TextReader.h"
#include "platform/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static std::string sink;
	CConsole console;
	console.SetCapture(&sink);
	sink.clear();
	CTextReader reader(&console);
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t newline = input.find('\n');
	const std::string keyword = newline == std::string::npos ? input : input.substr(0, newline);
	const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
	if (reader.FindInText("fuzz.txt", text, keyword)) {
		// Each read moves on by at least one token, so this ends within size + 2 reads.
		for (size_t i = 0; i <= size + 2 && reader.IsOpen(); ++i) {
			if (i % 2 == 0) {
				const CVector3 v = reader.ReadVector();
				(void)v;
			} else {
				reader.GetString();
			}
		}
		if (reader.IsOpen()) __builtin_trap();
	}
	reader.Close();
	return 0;
}
