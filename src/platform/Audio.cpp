/*
 * Plays PCM buffers through OpenAL sources on one device and context, either the default output or
 * a loopback device whose mix the caller pulls. Open, OpenCapture and Reopen hand a fresh device
 * to MakeContext, which sets m_pDevice only once the context is current; the other calls take that
 * pointer as the sign of an open output. Handles live in two lists, and public calls that take one
 * ignore it unless it is listed. A source needs its buffer first, and closing empties both lists,
 * so sounds must be made again after a Reopen.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/ALApi.h"

namespace {
// The game's coordinates are left-handed, OpenAL's right-handed: z flips.
void ToAl(const CVector3& v, ALfloat out[3]) {
	out[0] = v.x;
	out[1] = v.y;
	out[2] = -v.z;
}

ALenum SourceStateOf(ALuint source) {
	ALint state = AL_INITIAL;
	// A failed query leaves the variable alone, so such a source reads as one that has not played
	// yet.
	alGetSourcei(source, AL_SOURCE_STATE, &state);
	return state;
}

void Forget(std::vector<uint32_t>* list, uint32_t handle) {
	list->erase(std::remove(list->begin(), list->end(), handle), list->end());
}

bool Contains(const std::vector<uint32_t>& list, uint32_t handle) {
	return handle != 0 && std::find(list.begin(), list.end(), handle) != list.end();
}
}  // namespace

CAudio::~CAudio() { Close(); }

bool CAudio::Open() {
	if (m_pDevice) return true;
	ALCdevice* device = alcOpenDevice(nullptr);
	if (!device) return false;
	// On failure MakeContext leaves the device to its caller, which closes it.
	if (!MakeContext(device)) {
		alcCloseDevice(device);
		return false;
	}
	return true;
}

bool CAudio::OpenCapture(uint32_t rate) {
	// An output that is already open stays as it is: the answer tells whether it is a capture, and
	// the rate asked for here is not applied.
	if (m_pDevice) return m_bCapture;
	// The rate is later passed on as a signed ALCint, hence the upper limit. The extension is
	// looked up on the null device because no device is open yet.
	if (rate == 0 || rate > 0x7FFFFFFFu || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
	auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
	if (!open) return false;
	ALCdevice* device = open(nullptr);
	if (!device) return false;
	// Both fields are set before MakeContext because it reads them to ask for the loopback format;
	// the flag is taken back if that fails.
	m_bCapture = true;
	m_nCaptureRate = rate;
	if (!MakeContext(device)) {
		alcCloseDevice(device);
		m_bCapture = false;
		return false;
	}
	return true;
}

bool CAudio::MakeContext(void* opened) {
	ALCdevice* device = static_cast<ALCdevice*>(opened);
	// The limiter is asked for by name: the library leaves it off for floating-point outputs otherwise.
	std::vector<ALCint> attributes;
	if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
		attributes.push_back(ALC_OUTPUT_LIMITER_SOFT);
		attributes.push_back(ALC_TRUE);
	}
	// A loopback device needs its channels, sample type and rate stated when the context is made.
	// Stereo floats match the two floats a frame that RenderMix hands over.
	if (m_bCapture) {
		attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
		                                     ALC_FLOAT_SOFT, ALC_FREQUENCY, static_cast<ALCint>(m_nCaptureRate)});
	}
	// The attributes are name and value pairs, and a zero ends the list.
	attributes.push_back(0);
	ALCcontext* context = alcCreateContext(device, attributes.data());
	if (!context || !alcMakeContextCurrent(context)) {
		if (context) alcDestroyContext(context);
		return false;
	}
	m_pDevice = device;
	m_pContext = context;
	alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
	// Drops any pending error, so that a later check does not report one from the setup.
	alGetError();
	return true;
}

void CAudio::RenderMix(float* out, int frames) {
	if (!out || frames <= 0) return;
	// Cleared before the checks, so a closed output, one that is no capture or a missing render
	// function leaves silence. For 512 frames this is 1024 floats.
	std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
	if (!m_pDevice || !m_bCapture) return;
	auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
	    alcGetProcAddress(static_cast<ALCdevice*>(m_pDevice), "alcRenderSamplesSOFT"));
	if (render) render(static_cast<ALCdevice*>(m_pDevice), out, frames);
}

bool CAudio::IsLimiterOn() const {
	if (!m_pDevice) return false;
	ALCdevice* device = static_cast<ALCdevice*>(m_pDevice);
	if (!alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) return false;
	ALCint on = ALC_FALSE;
	alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &on);
	return on == ALC_TRUE;
}

void CAudio::Close() {
	if (!m_pDevice) return;
	// Sources go before buffers, since OpenAL refuses to delete a buffer that a source still
	// holds. The context is then released and destroyed, and the device is closed last, because
	// the context belongs to it.
	for (uint32_t source : m_Sources) {
		ALuint name = source;
		alSourceStop(name);
		alDeleteSources(1, &name);
	}
	m_Sources.clear();
	for (uint32_t buffer : m_Buffers) {
		ALuint name = buffer;
		alDeleteBuffers(1, &name);
	}
	m_Buffers.clear();
	alcMakeContextCurrent(nullptr);
	alcDestroyContext(static_cast<ALCcontext*>(m_pContext));
	alcCloseDevice(static_cast<ALCdevice*>(m_pDevice));
	m_pContext = nullptr;
	m_pDevice = nullptr;
	m_bCapture = false;
}

bool CAudio::IsConnected() const {
	if (!m_pDevice) return false;
	ALCdevice* device = static_cast<ALCdevice*>(m_pDevice);
	// Without the extension a lost device cannot be noticed, so an open output counts as
	// connected.
	if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect")) return true;
	ALCint connected = ALC_TRUE;
	alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
	return connected != ALC_FALSE;
}

bool CAudio::Reopen() {
	if (m_bCapture) return false;
	// The new device is opened before the old output is closed, so when there is none to open, the
	// current sounds carry on.
	ALCdevice* device = alcOpenDevice(nullptr);
	if (!device) return false;
	Close();
	if (MakeContext(device)) return true;
	alcCloseDevice(device);
	return false;
}

const char* CAudio::GetDeviceName() const {
	if (!m_pDevice) return "";
	const ALCchar* name = alcGetString(static_cast<ALCdevice*>(m_pDevice), ALC_DEVICE_SPECIFIER);
	return name ? name : "";
}

uint32_t CAudio::CreateBuffer(int channels, int bits, uint32_t rate, const void* data, size_t bytes) {
	if (!m_pDevice || rate == 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return 0;
	// A frame holds one sample for each channel: 16-bit stereo takes 2 * 2 = 4 bytes, so 1003
	// bytes are cut to 1000.
	const size_t frame = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
	// OpenAL takes a signed size and whole frames only.
	bytes -= bytes % frame;
	if (bytes > 0x7FFFFFFFu || rate > 0x7FFFFFFFu) return 0;
	ALenum format;
	if (channels == 1) format = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
	else format = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;

	// OpenAL keeps an error until it is read, so an older one is dropped here; otherwise the next
	// check would take it for a failure of alGenBuffers.
	alGetError();
	ALuint buffer = 0;
	alGenBuffers(1, &buffer);
	if (alGetError() != AL_NO_ERROR || buffer == 0) return 0;
	// An empty data chunk still makes a buffer: one frame of silence.
	const uint8_t silence[4] = {static_cast<uint8_t>(bits == 8 ? 0x80 : 0), static_cast<uint8_t>(bits == 8 ? 0x80 : 0),
	                            0, 0};
	// Data shorter than one frame was cut to 0 bytes and also ends up here, and the pointer is
	// then not read. Four bytes cover the largest frame, 16-bit stereo; 8-bit samples are unsigned
	// with their middle at 0x80, and a frame uses two of them at most.
	const void* samples = bytes ? data : silence;
	const size_t size = bytes ? bytes : frame;
	alBufferData(buffer, format, samples, static_cast<ALsizei>(size), static_cast<ALsizei>(rate));
	if (alGetError() != AL_NO_ERROR) {
		alDeleteBuffers(1, &buffer);
		return 0;
	}
	m_Buffers.push_back(buffer);
	return buffer;
}

void CAudio::DeleteBuffer(uint32_t buffer) {
	if (!m_pDevice || !Contains(m_Buffers, buffer)) return;
	// Sources still bound to it are detached first, or OpenAL keeps the buffer.
	for (uint32_t source : m_Sources) {
		ALint bound = 0;
		alGetSourcei(source, AL_BUFFER, &bound);
		if (static_cast<uint32_t>(bound) != buffer) continue;
		// OpenAL refuses to change the buffer of a playing or paused source, so the stop comes
		// first. The source stays in its list, without a buffer, until DeleteSource or Close.
		alSourceStop(source);
		alSourcei(source, AL_BUFFER, 0);
	}
	ALuint name = buffer;
	alDeleteBuffers(1, &name);
	alGetError();
	Forget(&m_Buffers, buffer);
}

uint32_t CAudio::CreateSource(uint32_t buffer) {
	if (!m_pDevice || !Contains(m_Buffers, buffer)) return 0;
	alGetError();
	ALuint source = 0;
	alGenSources(1, &source);
	if (alGetError() != AL_NO_ERROR || source == 0) return 0;
	alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
	alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
	// A new source takes the stored factor, which is how SetRolloffFactor reaches sources made
	// after it.
	alSourcef(source, AL_ROLLOFF_FACTOR, m_fRolloff);
	if (alGetError() != AL_NO_ERROR) {
		alDeleteSources(1, &source);
		return 0;
	}
	m_Sources.push_back(source);
	// The check reads the buffer bound above. At the listener's own place the distance is 0, which
	// is clamped to the reference distance 1, so rolloff does not quieten the source.
	if (IsStereoSource(source)) {
		alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
		alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
	}
	return source;
}

void CAudio::DeleteSource(uint32_t source) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	ALuint name = source;
	alSourceStop(name);
	alDeleteSources(1, &name);
	alGetError();
	Forget(&m_Sources, source);
}

void CAudio::Play(uint32_t source, bool loop) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	// Read once, before anything changes. A new or paused source goes on to alSourcePlay whether
	// it loops or not, while an ended one gets there only when looping.
	const ALenum state = SourceStateOf(source);
	// Stop pauses, so a stopped source is one that ran to its end.
	if (state == AL_STOPPED && !loop) return;
	alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
	// Playing a playing source would restart it; it only changes its looping.
	if (state == AL_PLAYING) return;
	alSourcePlay(source);
}

void CAudio::Stop(uint32_t source) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	if (SourceStateOf(source) != AL_PLAYING) return;
	alSourcePause(source);
}

void CAudio::Rewind(uint32_t source) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	// Rewinding puts the source in the initial state, so whether it was playing must be read
	// first. A source that ran to its end can be played again after this.
	const bool playing = SourceStateOf(source) == AL_PLAYING;
	alSourceRewind(source);
	if (playing) alSourcePlay(source);
}

void CAudio::SetGain(uint32_t source, float gain) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	// OpenAL refuses a negative gain and would keep the old one; clamping makes the source silent
	// instead.
	alSourcef(source, AL_GAIN, std::max(gain, 0.0f));
}

void CAudio::SetPitch(uint32_t source, float ratio) {
	// Written as a negated comparison so that NaN is refused along with zero and negative ratios.
	if (!m_pDevice || !Contains(m_Sources, source) || !(ratio > 0.0f)) return;
	alSourcef(source, AL_PITCH, ratio);
}

void CAudio::SetPosition(uint32_t source, const CVector3& position) {
	if (!m_pDevice || !Contains(m_Sources, source) || IsStereoSource(source)) return;
	ALfloat p[3];
	ToAl(position, p);
	alSourcefv(source, AL_POSITION, p);
}

void CAudio::SetListener(const CVector3& position, const CVector3& front, const CVector3& top) {
	if (!m_pDevice) return;
	ALfloat p[3];
	ToAl(position, p);
	alListenerfv(AL_POSITION, p);
	// OpenAL takes both directions in one array: three floats for the front, then three for the
	// top.
	ALfloat orientation[6];
	ToAl(front, orientation);
	ToAl(top, orientation + 3);
	alListenerfv(AL_ORIENTATION, orientation);
	alGetError();
}

void CAudio::SetListenerGain(float gain) {
	if (!m_pDevice) return;
	alListenerf(AL_GAIN, std::max(gain, 0.0f));
	alGetError();
}

void CAudio::SetRolloffFactor(float factor) {
	// Stored even while the output is closed, so sources made after opening get it. For sources
	// that exist already, the loop replaces factors set by SetSourceRolloff.
	m_fRolloff = std::max(factor, 0.0f);
	if (!m_pDevice) return;
	for (uint32_t source : m_Sources) alSourcef(source, AL_ROLLOFF_FACTOR, m_fRolloff);
}

void CAudio::SetSourceRolloff(uint32_t source, float factor) {
	if (!m_pDevice || !Contains(m_Sources, source)) return;
	alSourcef(source, AL_ROLLOFF_FACTOR, std::max(factor, 0.0f));
}

bool CAudio::GetSourceState(uint32_t source, SSourceState* out) const {
	if (!m_pDevice || !Contains(m_Sources, source) || !out) return false;
	const ALenum state = SourceStateOf(source);
	out->m_bPlaying = state == AL_PLAYING;
	out->m_bEnded = state == AL_STOPPED;
	ALint value = 0;
	alGetSourcei(source, AL_LOOPING, &value);
	out->m_bLooping = value == AL_TRUE;
	alGetSourcei(source, AL_SOURCE_RELATIVE, &value);
	out->m_bRelative = value == AL_TRUE;
	alGetSourcef(source, AL_GAIN, &out->m_fGain);
	alGetSourcef(source, AL_PITCH, &out->m_fPitch);
	alGetSourcef(source, AL_ROLLOFF_FACTOR, &out->m_fRolloff);
	alGetSourcef(source, AL_REFERENCE_DISTANCE, &out->m_fReferenceDistance);
	alGetSourcef(source, AL_SEC_OFFSET, &out->m_fOffsetSeconds);
	ALfloat p[3] = {0.0f, 0.0f, 0.0f};
	alGetSourcefv(source, AL_POSITION, p);
	// Flips z back to the game's coordinates: a position set with z 5 is held as -5 and comes back
	// as 5.
	out->m_vPosition = CVector3(p[0], p[1], -p[2]);
	return true;
}

bool CAudio::IsStereoSource(uint32_t source) const {
	ALint buffer = 0;
	alGetSourcei(source, AL_BUFFER, &buffer);
	// A source whose buffer was detached by DeleteBuffer has no channel count to ask for and
	// counts as not stereo.
	if (buffer == 0) return false;
	ALint channels = 1;
	alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
	return channels == 2;
}
