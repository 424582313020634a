#include "platform/GLFrameReuse.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

template <class T>
void PutBytes(std::vector<uint8_t>* out, const T& value) {
	static_assert(std::is_trivially_copyable_v<T>, "plain values only");
	const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
	out->insert(out->end(), bytes, bytes + sizeof(T));
}

// Forgets earlier errors, so that the next glGetError tells of the calls after this.
void DrainErrors() {
	for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

}  // namespace

void SFrameSignature::Clear() {
	m_Bytes.clear();
	m_Ends.clear();
	m_Flushes.clear();
	m_Rects.clear();
	m_nFirstDraw = SIZE_MAX;
	m_bStartsClean = false;
}

void SFrameSignature::Add(const SCommand& c) {
	if (c.m_eKind != SCommand::CLEAR && m_nFirstDraw == SIZE_MAX) m_nFirstDraw = Size();
	if (Size() == 0) {
		const uint32_t both = CLEAR_TARGET | CLEAR_ZBUFFER;
		m_bStartsClean = c.m_eKind == SCommand::CLEAR && (c.m_nClearFlags & both) == both;
	}
	PutBytes(&m_Bytes, c.m_eKind);
	PutBytes(&m_Bytes, c.m_Viewport);
	switch (c.m_eKind) {
		case SCommand::CLEAR:
			PutBytes(&m_Bytes, c.m_nClearFlags);
			PutBytes(&m_Bytes, c.m_nClearColor);
			PutBytes(&m_Bytes, c.m_fClearZ);
			break;
		case SCommand::SCREEN:
			PutBytes(&m_Bytes, c.m_nScreenTexture);
			PutBytes(&m_Bytes, c.m_Screen);
			break;
		case SCommand::QUAD:
			PutBytes(&m_Bytes, c.m_Quad);
			[[fallthrough]];
		case SCommand::MESH: {
			const SSceneDraw& d = c.m_Draw;
			const uint32_t switches[] = {d.m_pProgram->m_nKey, d.m_nDepthTest, d.m_nDepthWrite, d.m_nBlend, d.m_nCull,
			                             d.m_bTexTransform,    d.m_bOpaque,    d.m_nTexture,    d.m_nVao};
			PutBytes(&m_Bytes, switches);
			PutBytes(&m_Bytes, d.m_matWorld);
			PutBytes(&m_Bytes, d.m_matView);
			PutBytes(&m_Bytes, d.m_matProj);
			if (d.m_bTexTransform) PutBytes(&m_Bytes, d.m_matTexture);
			PutBytes(&m_Bytes, d.m_Material);
			PutBytes(&m_Bytes, d.m_Lights);
			const uint64_t range[] = {d.m_nFirst, d.m_nCount};
			PutBytes(&m_Bytes, range);
			PutBytes(&m_Bytes, d.m_fDepth);
			break;
		}
	}
	m_Ends.push_back(m_Bytes.size());
	m_Flushes.push_back(c.Flushes() ? 1 : 0);
	m_Rects.push_back(c.m_Rect);
}

bool SFrameSignature::SameAt(size_t i, const SFrameSignature& other) const {
	if (i >= Size() || i >= other.Size() || Begin(i) != other.Begin(i) || m_Ends[i] != other.m_Ends[i]) return false;
	return std::memcmp(m_Bytes.data() + Begin(i), other.m_Bytes.data() + Begin(i), m_Ends[i] - Begin(i)) == 0;
}

bool SFrameSignature::BeginsWith(const SFrameSignature& other) const {
	if (other.Size() > Size()) return false;
	for (size_t i = 0; i < other.Size(); ++i) {
		if (!SameAt(i, other)) return false;
	}
	return true;
}

SFrameSignature SFrameSignature::Prefix(size_t n) const {
	SFrameSignature out;
	out.m_Bytes.assign(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(Begin(n)));
	out.m_Ends.assign(m_Ends.begin(), m_Ends.begin() + static_cast<std::ptrdiff_t>(n));
	out.m_Flushes.assign(m_Flushes.begin(), m_Flushes.begin() + static_cast<std::ptrdiff_t>(n));
	out.m_Rects.assign(m_Rects.begin(), m_Rects.begin() + static_cast<std::ptrdiff_t>(n));
	out.m_nFirstDraw = m_nFirstDraw < n ? m_nFirstDraw : SIZE_MAX;
	out.m_bStartsClean = n > 0 && m_bStartsClean;
	return out;
}

// Not worth it: b only clears (which costs less than showing a picture).
// Every pixel may differ: the frames differ in length or in their first
// command, b does not begin by clearing colour and depth (its pixels would
// then depend on more than its commands), or the commands that differ may
// reach more than a quarter of the frame.
bool ChangedRect(const SFrameSignature& a, const SFrameSignature& b, SPixelRect* out) {
	*out = SPixelRect();
	if (b.m_nFirstDraw >= b.Size() || a.Size() != b.Size() || !b.m_bStartsClean || !b.SameAt(0, a)) return false;
	const int64_t most = b.m_Rects[0].Area() / 4;
	for (size_t i = 1; i < b.Size(); ++i) {
		if (b.SameAt(i, a)) continue;
		out->Unite(a.m_Rects[i]);
		out->Unite(b.m_Rects[i]);
		if (out->Area() > most) return false;
	}
	return true;
}

CGLFrameReuse::CGLFrameReuse(CGLCanvas* canvas, bool enabled, uint64_t* reusedCommands)
    : m_pCanvas(canvas), m_pReusedCommands(reusedCommands), m_ePhase(enabled ? FRAME_DRAWING : REUSE_OFF) {}

void CGLFrameReuse::Release() {
	DeleteFrameBuffers(&m_Still.m_Buffers);
	m_Still = SKeptPicture();
}

void CGLFrameReuse::Forget() {
	m_Still.m_bValid = false;
	m_Still.m_Signature.Clear();
	m_bLastInBuffers = false;
	m_LastSignature.Clear();
	m_Plan.Clear();
	m_nPlanMatched = 0;
	StartFrame();
}

void CGLFrameReuse::Submit(SCommand&& command) {
	const size_t i = m_Frame.Size();
	m_Frame.Add(command);
	if (m_nPlanMatched == i && m_Frame.SameAt(i, m_Plan)) ++m_nPlanMatched;
	if (m_ePhase == FRAME_HOLDING_WHOLE) {
		m_HeldAll.push_back(std::move(command));
		return;
	}
	Process(i, std::move(command));
}

// Command index as if it had been asked for just now.
void CGLFrameReuse::Process(size_t i, SCommand&& command) {
	if (m_ePhase == FRAME_HOLDING_KEPT) {
		const size_t kept = m_Still.m_Signature.Size();
		if (i < kept && m_Frame.SameAt(i, m_Still.m_Signature)) {
			m_Held.push_back(std::move(command));
			return;
		}
		// Where the kept picture ends nothing may wait to be drawn, as in the frame it was kept from.
		if (i == kept && command.Flushes() && ShowStill()) {
			m_ePhase = FRAME_DRAWING;
			m_Held.clear();
		} else {
			ReplayHeld();
		}
	}
	ExecuteAt(i, command);
}

void CGLFrameReuse::ReplayHeld() {
	m_ePhase = FRAME_DRAWING;
	for (size_t k = 0; k < m_Held.size(); ++k) ExecuteAt(k, m_Held[k]);
	m_Held.clear();
}

// Command index of the frame, the picture of the commands before it kept first when that is due.
void CGLFrameReuse::ExecuteAt(size_t index, const SCommand& command) {
	if (command.Flushes()) KeepPictureIfDue(index);
	m_pCanvas->Execute(command);
}

// At command index (or at the end of a frame of that many), when the frame
// so far is the plan and no kept picture already stood in for it.
void CGLFrameReuse::KeepPictureIfDue(size_t index) {
	if (m_ePhase == REUSE_OFF || m_Plan.Size() == 0 || index != m_Plan.Size() || m_nPlanMatched < index ||
	    m_nShown >= index) {
		return;
	}
	m_pCanvas->FlushOpaque();
	KeepPicture();
}

bool CGLFrameReuse::EndFrame(SPixelRect* part) {
	SPixelRect changed;
	const bool changedLittle = m_ePhase != REUSE_OFF && ChangedRect(m_LastSignature, m_Frame, &changed);
	const bool changedOnly = m_ePhase == FRAME_HOLDING_WHOLE && DrawHeldFrame(changedLittle, changed);
	if (m_ePhase == FRAME_HOLDING_KEPT) {
		// A frame that ended with the kept picture's last command is that picture.
		if (m_Frame.Size() == m_Still.m_Signature.Size() && ShowStill()) {
			m_ePhase = FRAME_DRAWING;
			m_Held.clear();
		} else {
			ReplayHeld();
		}
	}
	if (!changedOnly) KeepPictureIfDue(m_Frame.Size());
	m_pCanvas->FlushOpaque();
	// The frame's buffers keep this frame's picture for the next one.
	m_bLastInBuffers = m_ePhase != REUSE_OFF && (changedOnly || changedLittle);
	PlanStill();
	std::swap(m_Frame, m_LastSignature);
	m_Frame.Clear();
	m_nPlanMatched = 0;
	m_nShown = 0;
	StartFrame();
	*part = changed;
	return changedOnly;
}

// The frame held whole: drawn only where it differs from the last frame's
// picture when that is worth it, else as though it had just been asked for.
// True when only that part was drawn.
bool CGLFrameReuse::DrawHeldFrame(bool changedLittle, const SPixelRect& changed) {
	std::vector<SCommand> all;
	all.swap(m_HeldAll);
	// A frame that reaches the end of the plan is drawn whole once, to keep its picture.
	const bool keepDue = m_Plan.Size() > 0 && m_nPlanMatched >= m_Plan.Size();
	const bool changedOnly = !keepDue && changedLittle && m_bLastInBuffers;
	if (changedOnly) {
		m_ePhase = FRAME_DRAWING;
		if (!changed.Empty()) ExecuteChanged(all, changed);
		if (m_pReusedCommands) *m_pReusedCommands += all.size();
	} else {
		m_ePhase = m_Still.m_bValid ? FRAME_HOLDING_KEPT : FRAME_DRAWING;
		for (size_t k = 0; k < all.size(); ++k) Process(k, std::move(all[k]));
	}
	all.clear();
	m_HeldAll.swap(all);  // its room stays for the next frame
	return changedOnly;
}

// Draws the frame's commands with the pixels clipped to the rectangle, over
// the final picture of the last frame; the kept picture stands in there for
// the commands it shows when the frame begins with them.
void CGLFrameReuse::ExecuteChanged(const std::vector<SCommand>& commands, const SPixelRect& rect) {
	m_pCanvas->ClipTo(&rect);
	size_t first = 0;
	const size_t kept = m_Still.m_Signature.Size();
	const bool begins = m_Still.m_bValid && kept > 0 && kept <= commands.size() &&
	                    (kept == commands.size() || commands[kept].Flushes()) &&
	                    m_Frame.BeginsWith(m_Still.m_Signature);
	if (begins && ShowPicture(m_Still, &rect)) {
		first = kept;
		m_nShown = kept;
	}
	for (size_t k = first; k < commands.size(); ++k) m_pCanvas->Execute(commands[k]);
	m_pCanvas->FlushOpaque();
	m_pCanvas->ClipTo(nullptr);
}

// At the end of a frame: the first commands that every recent frame shared
// with the one before it, up to where nothing waits to be drawn, make the plan
// for the next frame, unless the kept picture already shows just those.
// Things that move now and then at different places in the frame
// leave the picture of what never moves, instead of a longer one that each
// of them spoils in turn.
void CGLFrameReuse::PlanStill() {
	m_Plan.Clear();
	if (m_ePhase == REUSE_OFF) return;
	size_t shared = 0;
	while (m_Frame.SameAt(shared, m_LastSignature)) ++shared;
	m_SharedHistory[m_nFrames++ % kSharedHistory] = shared;
	size_t end = shared;
	for (size_t i = 0; i < std::min(m_nFrames, kSharedHistory); ++i) end = std::min(end, m_SharedHistory[i]);
	while (end > 0 && end < m_Frame.Size() && !m_Frame.m_Flushes[end]) --end;
	// A picture of clears alone costs more to show than to clear.
	if (m_Frame.m_nFirstDraw >= end) return;
	if (m_Still.m_bValid && m_Still.m_Signature.Size() == end && m_Frame.BeginsWith(m_Still.m_Signature)) return;
	m_Plan = m_Frame.Prefix(end);
}

void CGLFrameReuse::StartFrame() {
	if (m_ePhase == REUSE_OFF) return;
	if (m_bLastInBuffers) {
		m_ePhase = FRAME_HOLDING_WHOLE;
	} else {
		m_ePhase = m_Still.m_bValid ? FRAME_HOLDING_KEPT : FRAME_DRAWING;
	}
}

// Copies the colour and depth of the frame's buffers so far into the
// picture; false when that cannot be done, which stops all keeping.
bool CGLFrameReuse::CopyToPicture(SKeptPicture* picture) {
	picture->m_bValid = false;
	const SFrameBuffers& frame = m_pCanvas->GetFrameBuffers();
	if ((picture->m_Buffers.m_nWidth != frame.m_nWidth || picture->m_Buffers.m_nHeight != frame.m_nHeight ||
	     !picture->m_Buffers.m_nFramebuffer) &&
	    !MakeFrameBuffers(m_pCanvas->GetDialect(), frame.m_nWidth, frame.m_nHeight, &picture->m_Buffers)) {
		// Never again on this device: every frame is drawn in full.
		m_ePhase = REUSE_OFF;
		return false;
	}
	DrainErrors();
	glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.m_nFramebuffer);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture->m_Buffers.m_nFramebuffer);
	glDisable(GL_SCISSOR_TEST);
	glBlitFramebuffer(0, 0, frame.m_nWidth, frame.m_nHeight, 0, 0, frame.m_nWidth, frame.m_nHeight,
	                  GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
	glEnable(GL_SCISSOR_TEST);
	glBindFramebuffer(GL_FRAMEBUFFER, frame.m_nFramebuffer);
	if (glGetError() != GL_NO_ERROR) {
		m_ePhase = REUSE_OFF;
		return false;
	}
	picture->m_bValid = true;
	return true;
}

// Copies the frame's picture so far into the kept picture, for the plan's commands.
void CGLFrameReuse::KeepPicture() {
	if (!CopyToPicture(&m_Still)) return;
	m_Still.m_Signature = std::move(m_Plan);
	m_Plan.Clear();
}

// Puts the picture's colour and depth in the frame's buffers, all of them or the rectangle.
bool CGLFrameReuse::ShowPicture(const SKeptPicture& picture, const SPixelRect* rect) {
	const SFrameBuffers& frame = m_pCanvas->GetFrameBuffers();
	const SFrameBuffers& kept = picture.m_Buffers;
	if (!picture.m_bValid || kept.m_nWidth != frame.m_nWidth || kept.m_nHeight != frame.m_nHeight) return false;
	const SPixelRect r = rect ? *rect : SPixelRect{0, 0, kept.m_nWidth, kept.m_nHeight};
	glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.m_nFramebuffer);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.m_nFramebuffer);
	glDisable(GL_SCISSOR_TEST);
	glBlitFramebuffer(r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1, r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1,
	                  GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
	glEnable(GL_SCISSOR_TEST);
	glBindFramebuffer(GL_FRAMEBUFFER, frame.m_nFramebuffer);
	return true;
}

// Puts the kept picture in the frame's buffers in place of its commands.
bool CGLFrameReuse::ShowStill() {
	if (!ShowPicture(m_Still)) return false;
	m_nShown = m_Still.m_Signature.Size();
	if (m_pReusedCommands) *m_pReusedCommands += m_nShown;
	return true;
}
