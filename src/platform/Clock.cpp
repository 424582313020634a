/*
 * Counts milliseconds and sleeps by the steady clock, so setting the system's time affects
 * neither.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {
const auto g_Start = std::chrono::steady_clock::now();
}

uint32_t GetTicks() {
	const auto elapsed = std::chrono::steady_clock::now() - g_Start;
	// Only the low 32 bits are kept, so the count starts over after 2^32 ms, about 49.7 days.
	return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(uint32_t ms) {
	const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
	while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

uint32_t CSystemClock::GetTicks() { return ::GetTicks(); }

void CSystemClock::Sleep(uint32_t ms) { SleepMs(ms); }
