#include "data/Values.h"

#include <cstdlib>

#include "data/TextReader.h"

int IntFromToken(const std::string& token) { return std::atoi(token.c_str()); }

float FloatFromToken(const std::string& token) { return static_cast<float>(std::atof(token.c_str())); }

std::string ReadFileName() { return CTextReader::GetString(); }

std::string ReadFileNameOrNone() {
	std::string name = CTextReader::GetString();
	if (name == "0") name.clear();
	return name;
}

CVector3 ReadVectorValue() {
	CVector3 v;
	ReadVector(&v);
	return v;
}

int ReadInt() { return IntFromToken(CTextReader::GetString()); }

float ReadFloat() { return FloatFromToken(CTextReader::GetString()); }

bool ReadFlag() { return ReadInt() != 0; }

CRect ReadRect() {
	CRect rect;
	rect.left = ReadInt();
	rect.top = ReadInt();
	rect.right = ReadInt();
	rect.bottom = ReadInt();
	return rect;
}

std::string ReadValueAt(const std::string& file, const std::string& keyword) {
	CTextReader::Find(file, keyword);
	std::string value = CTextReader::GetString();
	CTextReader::Close();
	return value;
}

CRect ReadRectAt(const std::string& file, const std::string& keyword) {
	CTextReader::Find(file, keyword);
	const CRect rect = ReadRect();
	CTextReader::Close();
	return rect;
}
