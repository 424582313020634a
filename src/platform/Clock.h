#pragma once

#include <cstdint>

#include "base/Clock.h"

// Milliseconds since start-up in a 32-bit counter that wraps.
uint32_t GetTicks();
// Waits at least the given number of milliseconds.
void SleepMs(uint32_t ms);

// The system's clock for the frame loop: the counter and the sleep above.
class CSystemClock : public CFrameClock {
public:
	uint32_t GetTicks() override;
	void Sleep(uint32_t ms) override;
};
