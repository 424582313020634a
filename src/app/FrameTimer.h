#pragma once

#include <cstdint>
#include <functional>

#include "base/Clock.h"

// Pacing state of the frame loop. All times are compared by unsigned 32-bit
// subtraction, so a wrap of the millisecond counter does not disturb pacing.
class CFrameTimer {
public:
	// The clock outlives the timer.
	explicit CFrameTimer(CFrameClock* clock) : m_pClock(clock) {}

	// Target rate 60 and both times set to now.
	void Init();
	CFrameClock* GetClock() const { return m_pClock; }
	// Integer division: 16 ms at 60 frames per second.
	uint32_t GetPeriod() const { return m_nTargetRate ? 1000u / m_nTargetRate : 0u; }

	uint32_t m_nTargetRate = 60;
	uint32_t m_nFrameStart = 0;
	uint32_t m_nLastFrameEnd = 0;

private:
	CFrameClock* m_pClock;
};

// One pass of the loop: updates while running, waits out the rest of the
// period, and draws only when the pass had to wait. Answers whether it drew.
bool RunFrame(CFrameTimer* timer, bool running, const std::function<void()>& update,
              const std::function<void()>& render);
