#pragma once

class CSpriteManager;
class CTexture;

// A hint's picture laid flat at the top of the screen while the player reads it, above the play: a board
// shows its picture this way while the player stands before it, a locked door its hint for a while after a
// touch. Asked for frame by frame, it fades in while it is asked for and out again when it is not.
class CHintPanel {
public:
	// The panel's place: the picture at half its size (a board's 512 x 256 becomes 256 x 128, its capitals
	// 13 to 18 pixels tall), in the middle of the top of the 640 x 480 frame.
	static constexpr float kScale = 0.5f;
	static constexpr float kTop = 10.0f;
	static constexpr float kFrameWidth = 640.0f;
	// Frames a full fade takes: in quickly, so that it answers at once; out more slowly.
	static constexpr float kFadeInFrames = 12.0f;
	static constexpr float kFadeOutFrames = 20.0f;

	// Wanted in this frame (the next Step reads it and forgets it).
	void Ask() { m_bAsked = true; }
	// Once a frame: nearer to shown when it was asked for since the last step, nearer to hidden otherwise.
	void Step();
	// Queues the picture, faded, when it shows at all; nothing without a texture or a queue.
	void Queue(CSpriteManager* sprites, const CTexture* picture) const;
	// 0 hidden to 1 shown.
	float Opacity() const { return m_fOpacity; }
	void Hide() { m_fOpacity = 0.0f; }

private:
	float m_fOpacity = 0.0f;
	bool m_bAsked = false;
};
