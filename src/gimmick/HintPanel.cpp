/*
 * Moves a picture's opacity one step a frame towards shown or hidden and queues the picture as a
 * sprite with that opacity, eased.
 */
#include "gimmick/HintPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Math.h"
#include "base/Rect.h"
#include "platform/Texture.h"
#include "view/SpriteManager.h"

void CHintPanel::Step() {
	if (m_bAsked) m_fOpacity = std::min(1.0f, m_fOpacity + 1.0f / kFadeInFrames);
	else m_fOpacity = std::max(0.0f, m_fOpacity - 1.0f / kFadeOutFrames);
	// Dropped at each step, so a caller must ask again before the next one or the fade turns back
	// from where it stands.
	m_bAsked = false;
}

void CHintPanel::Queue(CSpriteManager* sprites, const CTexture* picture) const {
	if (!sprites || !picture || m_fOpacity <= 0.0f) return;
	const float width = static_cast<float>(picture->GetWidth()) * kScale;
	const CMatrix place =
	    MatrixScaling(kScale, kScale, 1.0f) * MatrixTranslation((kFrameWidth - width) * 0.5f, kTop, 0.0f);
	const CRect source{0, 0, picture->GetWidth(), picture->GetHeight()};
	// Eased, so that the picture does not seem to hang half-shown at either end.
	const float eased = m_fOpacity * m_fOpacity * (3.0f - 2.0f * m_fOpacity);
	// Opacity 0.25 eases to 0.15625, which gives alpha 40.
	const uint32_t alpha = static_cast<uint32_t>(std::lround(eased * 255.0f));
	sprites->AddPicture(picture, place, source, (alpha << 24) | 0x00FFFFFFu);
}
