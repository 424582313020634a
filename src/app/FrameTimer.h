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

// The game's updates when the display paces the loop, as a browser's display
// callback does: each display frame is told how many of the game's 60 Hz
// updates are due, so that a second of play is 60 updates on a 30, 60 or
// 144 Hz display alike. Time is counted exactly (a millisecond is 60 parts,
// an update 1000), and half an update is in hand from the start, so that a
// 60 Hz display whose frames come a few milliseconds early or late still
// gets one update each. After a long gap (a hidden page, a long load) at
// most kMaxCatchUp updates are due and the rest of the time is let go.
class CDisplayPacer {
public:
	static constexpr int kMaxCatchUp = 4;

	void Start(uint32_t now);
	// The updates due at `now`, which are then counted as done.
	int TakeDue(uint32_t now);

private:
	static constexpr uint64_t kPartsPerMs = 60;
	static constexpr uint64_t kPartsPerUpdate = 1000;

	uint32_t m_nLast = 0;
	uint64_t m_nParts = kPartsPerUpdate / 2;
};

// One display frame: the updates that are due while running, then one draw,
// unless the game ran and nothing was due (the display already shows that
// picture). Answers whether it drew.
bool RunDisplayFrame(CDisplayPacer* pacer, uint32_t now, bool running, const std::function<void()>& update,
                     const std::function<void()>& render);
