#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GLApi.h"
#include "platform/GLCommand.h"
#include "platform/GLFrameTarget.h"
#include "platform/GLShaders.h"

// A frame that begins as the frames before it did, or differs from the last
// in a small part of the picture, does not draw what it shares with them.
// The commands of each frame are recorded and compared with the frame before:
// - the first commands that each of the last eight frames shared with the
//   one before make the plan; the picture they made is kept, colour and
//   depth, where the next frame reaches the end of the plan, if it still
//   agrees, and shown in their place from the frame after on;
// - while frames differ from the one before in a small part of the frame,
//   the next frame is held whole, and when it differs from the last in
//   little, only the part that changed is drawn again (every command, the
//   pixels clipped to it) over the last frame's picture, which the frame's
//   own buffers still hold: they keep it whatever the window does with the
//   buffers it shows. Outside that part their depth is the frame's too.
// The device is told which part was drawn again, to show only that part.
// The commands of a frame as bytes, each of them everything that decides its
// pixels (padding never enters): two commands with the same bytes draw the
// same pixels over the same picture.
struct SFrameSignature {
	std::vector<uint8_t> m_Bytes;
	std::vector<size_t> m_Ends;       // where each command's bytes end
	std::vector<uint8_t> m_Flushes;   // each command's SCommand::Flushes
	std::vector<SPixelRect> m_Rects;  // each command's SCommand::m_Rect
	size_t m_nFirstDraw = SIZE_MAX;   // the first command that is not a clear
	bool m_bStartsClean = false;      // the first command clears colour and depth

	size_t Size() const { return m_Ends.size(); }
	size_t Begin(size_t i) const { return i ? m_Ends[i - 1] : 0; }
	void Clear();
	void Add(const SCommand& c);
	// Whether command i is the same in both.
	bool SameAt(size_t i, const SFrameSignature& other) const;
	// Whether the first commands are all of other's.
	bool BeginsWith(const SFrameSignature& other) const;
	// The first n commands.
	SFrameSignature Prefix(size_t n) const;
};

// Where frame b, drawn over the final picture of frame a, needs drawing
// again: the pixels any command that differs touched in either frame. False
// when that is not worth it or every pixel may differ.
bool ChangedRect(const SFrameSignature& a, const SFrameSignature& b, SPixelRect* out);

// A picture of the frame's buffers, kept in buffers of the same formats.
// Software OpenGL copies it each way as a pass over the whole frame, about as
// dear as a 2D quad over the whole frame for the colour and again for the depth.
struct SKeptPicture {
	SFrameSignature m_Signature;  // the commands it shows
	bool m_bValid = false;
	SFrameBuffers m_Buffers;
};

// What the frame reuse asks of the device that draws.
class CGLCanvas {
public:
	// Draws the command now, the opaque meshes waiting before it first where it draws them.
	virtual void Execute(const SCommand& command) = 0;
	// Draws the opaque meshes that wait.
	virtual void FlushOpaque() = 0;
	// Clips every draw from now on to the rectangle as well as to its own;
	// null: to its own alone.
	virtual void ClipTo(const SPixelRect* rect) = 0;
	// The buffers the frame is drawn into, and the language of the context.
	virtual const SFrameBuffers& GetFrameBuffers() const = 0;
	virtual EShaderDialect GetDialect() const = 0;

protected:
	~CGLCanvas() = default;
};

class CGLFrameReuse {
public:
	// enabled: off, every frame is drawn from its first command.
	// reusedCommands: when set, counts the commands that kept pictures stood in for.
	CGLFrameReuse(CGLCanvas* canvas, bool enabled, uint64_t* reusedCommands);
	// Deletes the kept pictures' buffers; the context must be current.
	void Release();
	// The frame's buffers were made anew: nothing of their last picture is left.
	void Forget();

	// A command as the game asks for it: drawn now, or held while the frame
	// so far may be shown from a kept picture.
	void Submit(SCommand&& command);
	// At the end of a frame, before it is shown: draws what is still held and
	// keeps what the next frames need. Returns whether only *part of the
	// frame's buffers was drawn again (empty: nothing), the rest being the
	// last frame's; false when the whole frame was drawn.
	bool EndFrame(SPixelRect* part);

private:
	// What happens to the commands of the frame being asked for. Each frame
	// starts holding them whole while the last frame's picture is worth
	// comparing with, else holding them while a kept picture exists, else drawing.
	// Holding the kept picture's commands turns to drawing at the first
	// command that departs from them (the picture shown or they are drawn);
	// a frame held whole is drawn at its end, in part or as though asked for
	// just then. A picture that cannot be kept turns reuse off for good.
	enum EFramePhase {
		FRAME_DRAWING,        // each is drawn as it comes
		FRAME_HOLDING_KEPT,   // they wait while they agree with the kept picture's first commands
		FRAME_HOLDING_WHOLE,  // all wait for the end, to be drawn again only where they differ from the last frame
		REUSE_OFF,            // for good (a picture could not be kept): each is drawn as it comes
	};
	void Process(size_t index, SCommand&& command);
	void ReplayHeld();
	void ExecuteAt(size_t index, const SCommand& command);
	void KeepPictureIfDue(size_t index);
	bool DrawHeldFrame(bool changedLittle, const SPixelRect& changed);
	void ExecuteChanged(const std::vector<SCommand>& commands, const SPixelRect& rect);
	void PlanStill();
	void StartFrame();
	bool CopyToPicture(SKeptPicture* picture);
	void KeepPicture();
	bool ShowPicture(const SKeptPicture& picture, const SPixelRect* rect = nullptr);
	bool ShowStill();

	CGLCanvas* m_pCanvas;
	uint64_t* m_pReusedCommands;
	EFramePhase m_ePhase;
	// The frame's buffers hold the last frame's final picture, and the frame
	// changed little: the next one is held whole to be compared with it.
	bool m_bLastInBuffers = false;
	SFrameSignature m_Frame, m_LastSignature;
	SFrameSignature m_Plan;
	size_t m_nPlanMatched = 0;  // this frame's first commands that agree with the plan
	SKeptPicture m_Still;       // of the plan's commands, once kept
	std::vector<SCommand> m_Held;
	size_t m_nShown = 0;  // commands of this frame the kept picture stood in for
	std::vector<SCommand> m_HeldAll;
	// Of the last frames, the first commands each shared with the one before.
	static constexpr size_t kSharedHistory = 8;
	size_t m_SharedHistory[kSharedHistory] = {};
	size_t m_nFrames = 0;
};
