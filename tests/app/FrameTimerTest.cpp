#include <gtest/gtest.h>

#include <vector>

#include "app/FrameTimer.h"

namespace {

// Time stands still except where the test moves it or the loop sleeps.
class CFakeClock : public CFrameClock {
public:
	uint32_t GetTicks() override { return m_nNow; }
	void Sleep(uint32_t ms) override {
		m_Sleeps.push_back(ms);
		m_nNow += ms;
	}
	uint32_t m_nNow = 0;
	std::vector<uint32_t> m_Sleeps;
};

struct SPass {
	int m_nUpdates = 0;
	int m_nDraws = 0;
};

// Runs one pass that starts `gap` ms after the last pass ended; `updateMs`
// and `drawMs` are how long the update and the draw take.
SPass RunPass(CFrameTimer* timer, CFakeClock* clock, uint32_t gap, bool running = true, uint32_t updateMs = 0,
              uint32_t drawMs = 0) {
	SPass pass;
	clock->m_nNow = timer->m_nLastFrameEnd + gap;
	RunFrame(
	    timer, running,
	    [&] {
		    ++pass.m_nUpdates;
		    clock->m_nNow += updateMs;
	    },
	    [&] {
		    ++pass.m_nDraws;
		    clock->m_nNow += drawMs;
	    });
	return pass;
}

TEST(FrameTimerTest, PeriodIsSixteenMillisecondsByIntegerDivision) {
	CFakeClock clock;
	CFrameTimer timer(&clock);
	clock.m_nNow = 1234;
	timer.Init();
	EXPECT_EQ(timer.m_nTargetRate, 60u);
	EXPECT_EQ(timer.GetPeriod(), 16u);
	EXPECT_EQ(timer.m_nLastFrameEnd, 1234u);
}

TEST(FrameTimerTest, PassesThatWaitAreDrawnLatePassesAreNot) {
	struct SCase {
		uint32_t m_nGap;
		std::vector<uint32_t> m_Sleeps;
		bool m_bDrawn;
	};
	const SCase cases[] = {
	    {0, {16}, true}, {5, {11}, true}, {15, {1}, true}, {16, {}, false}, {17, {}, false}, {400, {}, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nGap);
		CFakeClock clock;
		CFrameTimer timer(&clock);
		timer.Init();
		const SPass pass = RunPass(&timer, &clock, c.m_nGap);
		EXPECT_EQ(pass.m_nUpdates, 1);
		EXPECT_EQ(pass.m_nDraws, c.m_bDrawn ? 1 : 0);
		EXPECT_EQ(clock.m_Sleeps, c.m_Sleeps);
	}
}

TEST(FrameTimerTest, PausedGameStillDrawsButDoesNotUpdate) {
	CFakeClock clock;
	CFrameTimer timer(&clock);
	timer.Init();
	const SPass pass = RunPass(&timer, &clock, 3, false);
	EXPECT_EQ(pass.m_nUpdates, 0);
	EXPECT_EQ(pass.m_nDraws, 1);
}

TEST(FrameTimerTest, ALongUpdateDoesNotMakeTheFrameLateASlowDrawMakesTheNextOneLate) {
	CFakeClock clock;
	CFrameTimer timer(&clock);
	timer.Init();
	// A scene switch that loads for 200 ms: the start was taken before it, so
	// the pass still waits and is drawn.
	const SPass loading = RunPass(&timer, &clock, 2, true, 200);
	EXPECT_EQ(loading.m_nDraws, 1);
	// The last frame end is taken after the wait, before the draw: a 30 ms draw
	// makes the next pass late.
	SPass slow = RunPass(&timer, &clock, 0, true, 0, 30);
	EXPECT_EQ(slow.m_nDraws, 1);
	const uint32_t endBeforeDraw = timer.m_nLastFrameEnd;
	clock.m_Sleeps.clear();
	clock.m_nNow = endBeforeDraw + 30;
	int draws = 0;
	RunFrame(
	    &timer, true, [] {}, [&] { ++draws; });
	EXPECT_EQ(draws, 0);
	EXPECT_TRUE(clock.m_Sleeps.empty());
	// The late pass is the new reference: the one after it waits again.
	EXPECT_EQ(RunPass(&timer, &clock, 4).m_nDraws, 1);
	EXPECT_EQ(clock.m_Sleeps, std::vector<uint32_t>({12}));
}

TEST(FrameTimerTest, CounterWrapDoesNotDisturbPacing) {
	CFakeClock clock;
	CFrameTimer timer(&clock);
	clock.m_nNow = 0xFFFFFFF6u;  // 10 ms before the wrap
	timer.Init();
	std::vector<int> drawn;
	for (uint32_t gap : {4u, 12u, 20u, 1u}) drawn.push_back(RunPass(&timer, &clock, gap).m_nDraws);
	EXPECT_EQ(drawn, std::vector<int>({1, 1, 0, 1}));
	EXPECT_EQ(clock.m_Sleeps, std::vector<uint32_t>({12, 4, 15}));
}

}  // namespace
