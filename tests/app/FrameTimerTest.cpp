#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// The display's frames over a second at `rate` Hz, each at the whole millisecond
// the browser's clock gives it, after a frame at `start`.
std::vector<uint32_t> DisplayFrames(double rate, uint32_t start = 0, double seconds = 1.0) {
	std::vector<uint32_t> times;
	const int count = static_cast<int>(std::lround(rate * seconds));
	for (int k = 1; k <= count; ++k) times.push_back(start + static_cast<uint32_t>(k * 1000.0 / rate));
	return times;
}

TEST(DisplayPacerTest, ASecondIsSixtyUpdatesWhateverTheDisplaysRate) {
	struct SCase {
		double m_fRate;
		int m_nFewest, m_nMost;  // updates a display frame
		int m_nDrawn;            // display frames drawn in the second
	};
	const SCase cases[] = {
	    {24, 2, 3, 24}, {30, 2, 2, 30},  {50, 1, 2, 50},  {60, 1, 1, 60},
	    {75, 0, 1, 60}, {120, 0, 1, 60}, {144, 0, 1, 60}, {240, 0, 1, 60},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fRate);
		CDisplayPacer pacer;
		pacer.Start(0);
		int updates = 0, drawn = 0, fewest = 1000, most = 0;
		for (uint32_t now : DisplayFrames(c.m_fRate)) {
			int nowUpdates = 0;
			RunDisplayFrame(
			    &pacer, now, true, [&] { ++nowUpdates; }, [&] { ++drawn; });
			updates += nowUpdates;
			fewest = std::min(fewest, nowUpdates);
			most = std::max(most, nowUpdates);
		}
		EXPECT_EQ(updates, 60);
		EXPECT_EQ(fewest, c.m_nFewest);
		EXPECT_EQ(most, c.m_nMost);
		EXPECT_EQ(drawn, c.m_nDrawn);
	}
}

TEST(DisplayPacerTest, ASixtyHertzDisplayThatComesEarlyOrLateStillGetsOneUpdateAFrame) {
	const int jitter[] = {0, 3, -4, 5, -2, 6, -6, 1, 4, -5};
	CDisplayPacer pacer;
	pacer.Start(1000);
	std::vector<int> due;
	for (int k = 1; k <= 120; ++k) {
		const double ideal = 1000.0 + k * 1000.0 / 60.0;
		due.push_back(pacer.TakeDue(static_cast<uint32_t>(ideal + jitter[k % 10])));
	}
	EXPECT_EQ(due, std::vector<int>(120, 1));
}

TEST(DisplayPacerTest, ALongGapCatchesUpAFewUpdatesAndLetsTheRestGo) {
	CDisplayPacer pacer;
	pacer.Start(0);
	EXPECT_EQ(pacer.TakeDue(17), 1);
	// A page hidden for five seconds: the display's frames stopped.
	EXPECT_EQ(pacer.TakeDue(5017), CDisplayPacer::kMaxCatchUp);
	int updates = 0;
	for (uint32_t now : DisplayFrames(60, 5017)) updates += pacer.TakeDue(now);
	EXPECT_EQ(updates, 60);
}

TEST(DisplayPacerTest, CounterWrapDoesNotDisturbTheCount) {
	CDisplayPacer pacer;
	pacer.Start(0xFFFFFF00u);
	int updates = 0;
	for (uint32_t now : DisplayFrames(144, 0xFFFFFF00u, 2.0)) updates += pacer.TakeDue(now);
	EXPECT_EQ(updates, 120);
}

TEST(DisplayPacerTest, APausedGameIsDrawnEachDisplayFrameAndCatchesNothingUpAfterwards) {
	CDisplayPacer pacer;
	pacer.Start(0);
	int updates = 0, drawn = 0;
	const auto update = [&] { ++updates; };
	const auto draw = [&] { ++drawn; };
	for (uint32_t now : DisplayFrames(60)) EXPECT_TRUE(RunDisplayFrame(&pacer, now, false, update, draw));
	EXPECT_EQ(updates, 0);
	EXPECT_EQ(drawn, 60);
	// Running again: the next display frame is one update, not the second that went by.
	EXPECT_TRUE(RunDisplayFrame(&pacer, 1017, true, update, draw));
	EXPECT_EQ(updates, 1);
}

TEST(DisplayPacerTest, TheUpdatesDueComeBeforeTheFramesOneDraw) {
	CDisplayPacer pacer;
	pacer.Start(0);
	std::string order;
	EXPECT_FALSE(RunDisplayFrame(
	    &pacer, 5, true, [&] { order += 'u'; }, [&] { order += 'd'; }));
	EXPECT_TRUE(RunDisplayFrame(
	    &pacer, 40, true, [&] { order += 'u'; }, [&] { order += 'd'; }));
	EXPECT_EQ(order, "uud");
}

}  // namespace
