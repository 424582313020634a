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
