/*
 * Plays the game's sounds through one audio output and can build them all again when that output
 * is lost. LoadSound decodes a file once into a master buffer and gives each request its own
 * source, whose index in m_Sounds is the identifier. The other operations resolve that identifier
 * with Find, and loudness changes pass through ApplyGain. Samples, volumes, positions and the
 * listener are also kept here, because Rebuild needs them once Poll has reopened the output. Init
 * or InitCapture has to succeed before sounds can be loaded.
 */
#include "resource/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Console.h"
#include "resource/WavReader.h"

namespace {
constexpr int kVolumeMin = -10000;
constexpr int kVolumeMax = 0;

float GainOf(int volume) {
	volume = std::clamp(volume, kVolumeMin, kVolumeMax);
	// A factor of ten in amplitude is 20 decibels, or 2000 hundredths: 0 gives 1, -2000 gives 0.1,
	// and the lowest value, -10000, gives 0.00001 and not quite zero.
	return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// How long the game waits between tries of the default output once its device went away.
constexpr uint32_t kReopenWaitMs = 2000;

float GainOfPercent(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f; }
}  // namespace

CSoundManager::~CSoundManager() {
	ReleaseAll();
	if (m_bInitialised) Shutdown();
}

void CSoundManager::Init() {
	if (m_bInitialised) return;
	// A failed open leaves the manager uninitialised, so Init may be called again later.
	if (!m_Audio.Open()) return;
	m_Audio.SetRolloffFactor(kSoundRolloff);
	m_Audio.SetListenerGain(m_fPlayerVolume);
	m_bInitialised = true;
}

bool CSoundManager::InitCapture(uint32_t rate) {
	// An output that is already open is not exchanged; the answer tells whether it happens to be a
	// capture output.
	if (m_bInitialised) return m_Audio.IsCapture();
	if (!m_Audio.OpenCapture(rate)) return false;
	m_Audio.SetRolloffFactor(kSoundRolloff);
	m_Audio.SetListenerGain(m_fPlayerVolume);
	m_bInitialised = true;
	return true;
}

void CSoundManager::RenderMix(float* out, int frames) { m_Audio.RenderMix(out, frames); }

void CSoundManager::SetLevels(const CSoundLevels& levels) { m_Levels = levels; }

bool CSoundManager::IsInitialised() const { return m_bInitialised; }

int CSoundManager::LoadSound(std::string name) {
	if (!m_bInitialised || name == "0") return -1;
	auto found = m_Masters.find(name);
	if (found == m_Masters.end()) {
		WavReader reader;
		if (reader.Open(name) != WavReader::kOk) return -1;
		std::vector<uint8_t> raw(reader.GetDataSize());
		uint32_t got = 0;
		if (reader.Read(static_cast<uint32_t>(raw.size()), raw.data(), &got) != WavReader::kOk) return -1;
		// The read may deliver less than the header promised; cutting the buffer keeps the unread
		// zeros from being decoded as sound.
		raw.resize(got);
		const CWaveFormat format = *reader.GetFormat();
		reader.Close();
		std::vector<uint8_t> samples;
		int bits = 0;
		if (!DecodeWaveSamples(format, raw.data(), raw.size(), &samples, &bits)) return -1;
		SMaster master;
		master.m_nBuffer =
		    m_Audio.CreateBuffer(format.m_nChannels, bits, format.m_nSamplesPerSec, samples.data(), samples.size());
		if (!master.m_nBuffer) return -1;
		master.m_nFrequency = format.m_nSamplesPerSec;
		master.m_nChannels = format.m_nChannels;
		master.m_nBits = bits;
		// The decoded samples are kept after the upload because Rebuild makes the buffer again
		// from them without reading the file.
		master.m_Samples = std::move(samples);
		found = m_Masters.emplace(name, std::move(master)).first;
	}
	SSound sound;
	sound.m_nSource = m_Audio.CreateSource(found->second.m_nBuffer);
	if (!sound.m_nSource) return -1;
	sound.m_nBaseFrequency = found->second.m_nFrequency;
	sound.m_Master = name;
	// Levels are found by the normalised key, while m_Masters uses the name as given. Two
	// spellings of one file therefore share a level but are read and stored separately.
	const auto level = m_Levels.find(SoundLevelKey(name));
	if (level != m_Levels.end()) {
		sound.m_fLevel = GainOf(level->second.m_nLevel);
		sound.m_bOwnRolloff = true;
		sound.m_fRolloff = level->second.m_fRolloff;
		m_Audio.SetSourceRolloff(sound.m_nSource, level->second.m_fRolloff);
	}
	ApplyGain(sound);
	m_Sounds.push_back(sound);
	++m_nLoadedCount;
	// The count grows together with m_Sounds, and ReleaseAll resets both, so the identifier is the
	// index of the new entry. Failed loads return earlier and use up no identifier.
	const int id = m_nLoadedCount - 1;
	if (m_pConsole) m_pConsole->Printf("%d\t%s\n", id, name.c_str());
	return id;
}

const CSoundManager::SSound* CSoundManager::Find(int id) const {
	// Turns away -1, identifiers past the end and, below, released sounds. The pointer returned
	// goes into a vector, so it must not be held across LoadSound, which may move the entries.
	if (!m_bInitialised || id < 0 || static_cast<size_t>(id) >= m_Sounds.size()) return nullptr;
	const SSound& sound = m_Sounds[static_cast<size_t>(id)];
	return sound.m_nSource ? &sound : nullptr;
}

CSoundManager::SSound* CSoundManager::Find(int id) {
	return const_cast<SSound*>(static_cast<const CSoundManager*>(this)->Find(id));
}

void CSoundManager::ApplyGain(const SSound& sound) {
	const float player = sound.m_bMusic ? m_fPlayerMusic : m_fPlayerEffects;
	// The three gains multiply: a level of 0.5, a volume of 0.1 and a player setting of 0.8 give
	// 0.04. The player's overall volume is left out because it is set as the listener's gain.
	m_Audio.SetGain(sound.m_nSource, sound.m_fLevel * sound.m_fVolume * player);
}

void CSoundManager::SetPlayerVolumes(int volume, int music, int effects) {
	m_fPlayerVolume = GainOfPercent(volume);
	m_fPlayerMusic = GainOfPercent(music);
	m_fPlayerEffects = GainOfPercent(effects);
	// The values are stored even without an output; Init applies the overall volume later, and
	// LoadSound the other two through ApplyGain.
	if (!m_bInitialised) return;
	m_Audio.SetListenerGain(m_fPlayerVolume);
	for (const SSound& sound : m_Sounds) {
		if (sound.m_nSource) ApplyGain(sound);
	}
}

void CSoundManager::MarkMusic(int id) {
	SSound* sound = Find(id);
	if (!sound) return;
	sound->m_bMusic = true;
	ApplyGain(*sound);
}

int CSoundManager::Play(int id, int mode, CVector3 position) {
	if (!m_bInitialised) return -1;
	if (id == -1) return -2;
	SSound* sound = Find(id);
	if (!sound) return -3;
	// Remembered for Rebuild, which restarts only looping sounds. Playing the same sound in a mode
	// that does not loop clears it.
	sound->m_bLooping = mode == SOUND_LOOP || mode == SOUND_CONTINUE_LOOP;
	int status = 1;
	// The exact origin stands for no position given, so a position set earlier stays in force.
	if (position != CVector3(0.0f, 0.0f, 0.0f)) {
		SetSoundPosition(id, position);
		status = 2;
	}
	// Back to the file's own rate on every play.
	m_Audio.SetPitch(sound->m_nSource, 1.0f);
	switch (mode) {
		case SOUND_ONCE:
			m_Audio.Rewind(sound->m_nSource);
			m_Audio.Play(sound->m_nSource, false);
			break;
		case SOUND_LOOP:
			m_Audio.Rewind(sound->m_nSource);
			m_Audio.Play(sound->m_nSource, true);
			break;
		case SOUND_CONTINUE:
			m_Audio.Play(sound->m_nSource, false);
			break;
		case SOUND_CONTINUE_LOOP:
			m_Audio.Play(sound->m_nSource, true);
			break;
		default:
			break;
	}
	return status;
}

void CSoundManager::SetSoundPosition(int id, CVector3 position) {
	SSound* sound = Find(id);
	if (!sound) return;
	sound->m_bPositioned = true;
	sound->m_vPosition = position;
	m_Audio.SetPosition(sound->m_nSource, position);
}

void CSoundManager::SetVolume(int id, int volume) {
	SSound* sound = Find(id);
	if (!sound) return;
	sound->m_fVolume = GainOf(volume);
	ApplyGain(*sound);
}

void CSoundManager::Stop(int id) {
	SSound* sound = Find(id);
	if (!sound) return;
	sound->m_bLooping = false;
	m_Audio.Stop(sound->m_nSource);
}

void CSoundManager::SetListener(CVector3 position, CVector3 front, CVector3 top) {
	if (!m_bInitialised) return;
	// The listener is recorded as well as passed on, so that Rebuild can place it again on a new
	// output.
	m_bListenerSet = true;
	m_vListener = position;
	m_vListenerFront = front;
	m_vListenerTop = top;
	m_Audio.SetListener(position, front, top);
}

void CSoundManager::ReleaseSound(int id) {
	if (!Find(id)) return;
	SSound& sound = m_Sounds[static_cast<size_t>(id)];
	m_Audio.DeleteSource(sound.m_nSource);
	// The entry stays in the vector with source 0; erasing it would shift the identifiers of the
	// sounds loaded after it.
	sound.m_nSource = 0;
}

void CSoundManager::ForgetFile(const std::string& name) {
	const auto found = m_Masters.find(name);
	if (found == m_Masters.end()) return;
	// The buffer is set aside and not deleted, since sources made from it may still be playing.
	// With the master gone, the next LoadSound of this name reads the file afresh.
	m_Forgotten.push_back(found->second.m_nBuffer);
	m_Masters.erase(found);
}

void CSoundManager::ReleaseAll() {
	for (SSound& sound : m_Sounds) {
		// Sources go before the buffers they were made from. Identifiers start again at 0
		// afterwards, so an old one may come to name a different sound.
		if (sound.m_nSource) m_Audio.DeleteSource(sound.m_nSource);
	}
	for (auto& entry : m_Masters) m_Audio.DeleteBuffer(entry.second.m_nBuffer);
	for (uint32_t buffer : m_Forgotten) m_Audio.DeleteBuffer(buffer);
	m_Sounds.clear();
	m_Masters.clear();
	m_Forgotten.clear();
	m_nLoadedCount = 0;
}

void CSoundManager::Poll(uint32_t nowMs) {
	if (!m_bInitialised || m_Audio.IsCapture()) return;
	if (!m_bLost) {
		if (IsOutputConnected()) return;
		// The loss is noted once and the first try is put off by the full wait; later calls go on
		// to the timer below.
		m_bLost = true;
		m_nNextReopen = nowMs + kReopenWaitMs;
		if (m_pConsole) m_pConsole->Note("sound: the output device went away; the game plays on silently\n");
		return;
	}
	// The signed difference survives the wrap of the millisecond clock: with the next try due at
	// 4294967040 and the clock at 256 after wrapping, it is 512, so the time has come.
	if (static_cast<int32_t>(nowMs - m_nNextReopen) < 0) return;
	// Set before the try, so that failed attempts also stay two seconds apart.
	m_nNextReopen = nowMs + kReopenWaitMs;
	if (!ReopenOutput()) return;
	m_bLost = false;
	Rebuild();
	if (m_pConsole) m_pConsole->Note("sound: playing again on %s\n", m_Audio.GetDeviceName());
}

void CSoundManager::Rebuild() {
	m_Audio.SetRolloffFactor(kSoundRolloff);
	m_Audio.SetListenerGain(m_fPlayerVolume);
	if (m_bListenerSet) m_Audio.SetListener(m_vListener, m_vListenerFront, m_vListenerTop);
	// Buffers come first because the sources below are created from their new handles.
	for (auto& entry : m_Masters) {
		SMaster& master = entry.second;
		master.m_nBuffer = m_Audio.CreateBuffer(master.m_nChannels, master.m_nBits, master.m_nFrequency,
		                                        master.m_Samples.data(), master.m_Samples.size());
	}
	for (SSound& sound : m_Sounds) {
		if (!sound.m_nSource) continue;
		const auto master = m_Masters.find(sound.m_Master);
		sound.m_nSource = master != m_Masters.end() ? m_Audio.CreateSource(master->second.m_nBuffer) : 0;
		// A sound the new output cannot hold is gone, as if released.
		if (!sound.m_nSource) continue;
		if (sound.m_bOwnRolloff) m_Audio.SetSourceRolloff(sound.m_nSource, sound.m_fRolloff);
		if (sound.m_bPositioned) m_Audio.SetPosition(sound.m_nSource, sound.m_vPosition);
		ApplyGain(sound);
		// Started last, once falloff, position and gain are in place. Sounds that were playing
		// once are not resumed.
		if (sound.m_bLooping) m_Audio.Play(sound.m_nSource, true);
	}
}

void CSoundManager::Shutdown() {
	// Sources and buffers are deleted while the output is still open, so this has to come before
	// Close.
	ReleaseAll();
	m_Audio.Close();
	m_bInitialised = false;
}

bool CSoundManager::GetSoundState(int id, CAudio::SSourceState* out) const {
	const SSound* sound = Find(id);
	if (!sound) return false;
	return m_Audio.GetSourceState(sound->m_nSource, out);
}
