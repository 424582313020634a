#pragma once

#include <cstdint>

// Where the frame loop takes its time from: a wrapping millisecond counter and
// a sleep of at least the given milliseconds. The game uses the system's clock
// (platform/Clock.h); the test runner and the tests drive the loop with clocks
// of their own.
class CFrameClock {
public:
	virtual ~CFrameClock() {}
	virtual uint32_t GetTicks() = 0;
	virtual void Sleep(uint32_t ms) = 0;
};
