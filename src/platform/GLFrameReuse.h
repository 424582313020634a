#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GLApi.h"
#include "platform/GLCommand.h"

// A frame that begins as the frames before it did, or differs from the last
// in a small part of the picture, does not draw what it shares with them.
// The commands of each frame are recorded and compared with the frame before:
// - the first commands that each of the last eight frames shared with the
//   one before make the plan; the picture they made is kept, colour and
//   depth, where the next frame reaches the end of the plan, if it still
//   agrees, and shown in their place from the frame after on;
// - while frames differ from the one before in a small part of the frame,
//   the last frame's final picture is kept too: the next frame is held whole,
//   and when it differs from that picture's frame in little, that picture is
//   shown and only the part that changed is drawn again (every command, the
//   pixels clipped to it). The window's depth needs no copy: outside that
//   part it is already the frame's;
// - where the system can show a part of the back buffer, a frame drawn again
//   only in part shows only that part and keeps its buffers: the back buffer
//   then still holds the whole frame for the next, and the kept final colour
//   is not needed until buffers are swapped again.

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

// A picture of the window's buffers, kept in a framebuffer of our own.
// Software OpenGL copies it each way as a pass over the whole frame (the
// window's rows are stored the other way up), about as dear as a 2D quad
// over the whole frame for the colour and again for the depth.
struct SKeptPicture {
	SFrameSignature m_Signature;  // the commands it shows, for the picture of a frame's first commands
	bool m_bValid = false;
	GLuint m_nFramebuffer = 0, m_nColour = 0, m_nDepth = 0;
	GLenum m_nDepthFormat = 0;  // that of the window's buffer; 0: it has none
	GLbitfield m_nCopyMask = GL_COLOR_BUFFER_BIT;
	int m_nWidth = 0, m_nHeight = 0;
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
	virtual void GetDrawableSize(int* width, int* height) const = 0;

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

	// A command as the game asks for it: drawn now, or held while the frame
	// so far may be shown from a kept picture.
	void Submit(SCommand&& command);
	// At the end of a frame, before it is shown: draws what is still held and
	// keeps what the next frames need. canShowPart: the system can show a part
	// of the back buffer and the window does not need all of it. Returns
	// whether only *part needs showing (empty: nothing); false when the whole
	// frame must be shown.
	bool EndFrame(bool canShowPart, SPixelRect* part);

private:
	// What happens to the commands of the frame being asked for. Each frame
	// starts holding them whole while the last frame's picture is kept
	// somewhere, else holding them while a kept picture exists, else drawing.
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
	// Where the last frame's final picture is to be found.
	enum ELastPicture {
		LAST_LOST,                     // nowhere: the next frame is drawn in full
		LAST_KEPT,                     // in the kept final picture (the back buffer was swapped)
		LAST_IN_BACK_BUFFER,           // in the back buffer alone (shown in part, the kept one is older)
		LAST_KEPT_AND_IN_BACK_BUFFER,  // in both (shown in part, nothing changed)
	};

	void Process(size_t index, SCommand&& command);
	void ReplayHeld();
	void ExecuteAt(size_t index, const SCommand& command);
	void KeepPictureIfDue(size_t index);
	bool DrawHeldFrame(bool changedLittle, const SPixelRect& changed);
	void ExecuteChanged(const std::vector<SCommand>& commands, const SPixelRect& rect);
	void KeepLastPicture(bool changedOnly, bool partial, bool changedLittle, const SPixelRect& changed);
	void PlanStill();
	void StartFrame();
	bool MakeTarget(SKeptPicture* picture);
	bool CopyToPicture(SKeptPicture* picture, bool withDepth, const SPixelRect* rect);
	void KeepPicture();
	bool ShowPicture(const SKeptPicture& picture, GLbitfield mask, const SPixelRect* rect = nullptr);
	bool ShowStill();

	CGLCanvas* m_pCanvas;
	uint64_t* m_pReusedCommands;
	EFramePhase m_ePhase;
	ELastPicture m_eLast = LAST_LOST;
	SFrameSignature m_Frame, m_LastSignature;
	SFrameSignature m_Plan;
	size_t m_nPlanMatched = 0;  // this frame's first commands that agree with the plan
	SKeptPicture m_Still;       // of the plan's commands, once kept
	std::vector<SCommand> m_Held;
	size_t m_nShown = 0;   // commands of this frame the kept picture stood in for
	SKeptPicture m_Final;  // the colour of a last frame (the last one's while m_eLast says so)
	std::vector<SCommand> m_HeldAll;
	// Of the last frames, the first commands each shared with the one before.
	static constexpr size_t kSharedHistory = 8;
	size_t m_SharedHistory[kSharedHistory] = {};
	size_t m_nFrames = 0;
};
