#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps a rate counter of each run so that ratios between runs of the same
// process can be printed after them.
class CRateReporter : public benchmark::ConsoleReporter {
public:
	explicit CRateReporter(const char* counter) : m_Counter(counter) {}
	void ReportRuns(const std::vector<Run>& runs) override {
		for (const Run& run : runs) {
			const auto found = run.counters.find(m_Counter);
			if (found != run.counters.end()) m_Rates[run.benchmark_name()] = found->second.value;
		}
		ConsoleReporter::ReportRuns(runs);
	}
	double Rate(const std::string& name) const {
		const auto found = m_Rates.find(name);
		return found == m_Rates.end() ? 0.0 : found->second;
	}

private:
	std::string m_Counter;
	std::map<std::string, double> m_Rates;
};
