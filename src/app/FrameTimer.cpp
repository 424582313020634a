#include "app/FrameTimer.h"

void CFrameTimer::Init() {
	m_nTargetRate = 60;
	m_nFrameStart = m_pClock->GetTicks();
	m_nLastFrameEnd = m_nFrameStart;
}

bool RunFrame(CFrameTimer* timer, bool running, const std::function<void()>& update,
              const std::function<void()>& render) {
	CFrameClock* clock = timer->GetClock();
	timer->m_nFrameStart = clock->GetTicks();
	if (running && update) update();

	// The start was taken before the update, so a long update (a scene
	// switch) does not make the frame late; a slow draw does.
	const uint32_t period = timer->GetPeriod();
	const uint32_t elapsed = timer->m_nFrameStart - timer->m_nLastFrameEnd;
	const bool draw = elapsed < period;
	if (draw) clock->Sleep(period - elapsed);
	timer->m_nLastFrameEnd = clock->GetTicks();

	if (draw && render) render();
	return draw;
}

void CDisplayPacer::Start(uint32_t now) {
	m_nLast = now;
	m_nParts = kPartsPerUpdate / 2;
}

int CDisplayPacer::TakeDue(uint32_t now) {
	const uint32_t elapsed = now - m_nLast;
	m_nLast = now;
	m_nParts += static_cast<uint64_t>(elapsed) * kPartsPerMs;
	const uint64_t due = m_nParts / kPartsPerUpdate;
	if (due > static_cast<uint64_t>(kMaxCatchUp)) {
		m_nParts = kPartsPerUpdate / 2;
		return kMaxCatchUp;
	}
	m_nParts -= due * kPartsPerUpdate;
	return static_cast<int>(due);
}

bool RunDisplayFrame(CDisplayPacer* pacer, uint32_t now, bool running, const std::function<void()>& update,
                     const std::function<void()>& render) {
	// Time a paused game spends does not wait to be caught up afterwards.
	const int due = pacer->TakeDue(now);
	if (running && due == 0) return false;
	if (running && update) {
		for (int i = 0; i < due; ++i) update();
	}
	if (render) render();
	return true;
}
