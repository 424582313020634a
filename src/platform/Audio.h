#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Math.h"

// The audio output: one device and context, buffers of PCM samples, and
// sources that play them with 3D positions. Positions and directions are in
// the game's left-handed coordinates. Distances fall off inverse-clamped with
// reference distance 1 and the rolloff factor of SetRolloffFactor on every
// source (each source may carry a factor of its own). The output's limiter is
// on wherever the library has one, so a stack of loud sounds is turned down
// instead of clipping. Handles are never 0; 0 means none.
class CAudio {
public:
	CAudio() = default;
	~CAudio();
	CAudio(const CAudio&) = delete;
	CAudio& operator=(const CAudio&) = delete;

	// Opens the default output; false when the machine has none.
	bool Open();
	// Opens an output that plays nowhere: the mix is taken, a stretch at a time, with RenderMix.
	// False when the library cannot make one.
	bool OpenCapture(uint32_t rate);
	// Mixes the next `frames` stereo frames of a capture output into out (2 floats a frame, [-1, 1]).
	// Zeroes when the output is no capture.
	void RenderMix(float* out, int frames);
	bool IsCapture() const { return m_bCapture; }
	// Whether the output's limiter is on.
	bool IsLimiterOn() const;
	// Deletes every source and buffer left and closes the output.
	void Close();
	// Whether the output still reaches its device: false once the device went away (a headset pulled out,
	// the sound server restarted), where the library can tell.
	bool IsConnected() const;
	// Closes the output, with every source and buffer, and opens the default one in its place; false,
	// with the old output left as it was, when no output can be opened now.
	bool Reopen();
	bool IsOpen() const { return m_pDevice != nullptr; }
	// The name of the output in use (empty when closed).
	const char* GetDeviceName() const;

	// 8-bit unsigned or 16-bit signed samples, one or two interleaved channels.
	// 0 when the format or the data is refused.
	uint32_t CreateBuffer(int channels, int bits, uint32_t rate, const void* data, size_t bytes);
	void DeleteBuffer(uint32_t buffer);

	// A source playing the buffer; stereo buffers play unpositioned (at the
	// listener, relative to it). 0 when no more sources can be made.
	uint32_t CreateSource(uint32_t buffer);
	void DeleteSource(uint32_t source);

	// Plays from where the source stands: the start after Rewind or when new,
	// the position where Stop left it. A source that ran to its end stays
	// there: playing it once again plays nothing, looping starts it anew.
	void Play(uint32_t source, bool loop);
	// Stops and keeps the play position.
	void Stop(uint32_t source);
	// Back to the start; a playing source keeps playing from there.
	void Rewind(uint32_t source);

	void SetGain(uint32_t source, float gain);
	// Playback rate as a ratio of the buffer's own rate.
	void SetPitch(uint32_t source, float ratio);
	// Ignored for unpositioned (stereo) sources.
	void SetPosition(uint32_t source, const CVector3& position);
	void SetListener(const CVector3& position, const CVector3& front, const CVector3& top);
	// Scales everything heard (0 silent, 1 as mixed).
	void SetListenerGain(float gain);
	// Applies to every source, present and future.
	void SetRolloffFactor(float factor);
	// This source's own factor, until the next SetRolloffFactor.
	void SetSourceRolloff(uint32_t source, float factor);

	// Read back from the output, for callers that check what they set.
	struct SSourceState {
		bool m_bPlaying = false;
		bool m_bLooping = false;
		bool m_bEnded = false;  // ran to its end and was not started again
		bool m_bRelative = false;
		float m_fGain = 0.0f;
		float m_fPitch = 0.0f;
		float m_fRolloff = 0.0f;
		float m_fReferenceDistance = 0.0f;
		float m_fOffsetSeconds = 0.0f;
		CVector3 m_vPosition;
	};
	bool GetSourceState(uint32_t source, SSourceState* out) const;

private:
	bool IsStereoSource(uint32_t source) const;
	bool MakeContext(void* opened);

	void* m_pDevice = nullptr;
	void* m_pContext = nullptr;
	float m_fRolloff = 1.0f;
	bool m_bCapture = false;
	uint32_t m_nCaptureRate = 0;
	std::vector<uint32_t> m_Sources;
	std::vector<uint32_t> m_Buffers;
};
