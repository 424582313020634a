#pragma once

#include <string>
#include <vector>

#include "resource/SoundPort.h"

// Every call made on the sound system, in order. A name that is empty or holds "Missing" does not load.
class CRecordingSoundPort : public CSoundPort {
public:
	enum EOp { OP_LOAD, OP_PLAY, OP_VOLUME, OP_STOP, OP_RELEASE, OP_LISTENER };
	struct SCall {
		EOp m_nOp;
		int m_nID;
		int m_nValue;  // mode of a play, volume of a volume call
		CVector3 m_vPos;
		std::string m_Name;
	};

	int LoadSound(const std::string& name) override {
		const bool missing = name.empty() || name.find("Missing") != std::string::npos;
		const int id = missing ? -1 : m_nNextID++;
		m_Calls.push_back({OP_LOAD, id, 0, CVector3(), name});
		return id;
	}
	int Play(int id, int mode, CVector3 position) override {
		m_Calls.push_back({OP_PLAY, id, mode, position, ""});
		return 1;
	}
	void SetVolume(int id, int volume) override { m_Calls.push_back({OP_VOLUME, id, volume, CVector3(), ""}); }
	void Stop(int id) override { m_Calls.push_back({OP_STOP, id, 0, CVector3(), ""}); }
	void ReleaseSound(int id) override { m_Calls.push_back({OP_RELEASE, id, 0, CVector3(), ""}); }
	void SetListener(CVector3 position, CVector3 front, CVector3 top) override {
		(void)top;
		m_Calls.push_back({OP_LISTENER, -1, 0, position, ""});
		m_vFront = front;
	}

	void SetPlayerVolumes(int volume, int music, int effects) override {
		m_nPlayerVolumes[0] = volume;
		m_nPlayerVolumes[1] = music;
		m_nPlayerVolumes[2] = effects;
	}
	void MarkMusic(int id) override { m_Music.push_back(id); }

	std::vector<SCall> Take(EOp op) const {
		std::vector<SCall> out;
		for (const SCall& call : m_Calls) {
			if (call.m_nOp == op) out.push_back(call);
		}
		return out;
	}

	std::vector<SCall> m_Calls;
	int m_nNextID = 100;
	// The last player's volumes (-1: never set) and the sounds marked as music.
	int m_nPlayerVolumes[3] = {-1, -1, -1};
	std::vector<int> m_Music;
	CVector3 m_vFront;
};
