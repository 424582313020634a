#pragma once

#include <string>
#include <vector>

#include "data/BlockFile.h"
#include "data/KeyBindings.h"
#include "platform/PictureModes.h"

class CConsole;

// Whether the game starts in full screen: the question at every start (the game's own way), or the
// player's standing answer.
enum EFullscreenAnswer {
	FULLSCREEN_ASK,
	FULLSCREEN_NO,
	FULLSCREEN_YES,
};

// How the frame reaches the screen: chosen by the device for the machine, drawn at 640 x 480 and scaled,
// or drawn at the screen's own resolution; the device's own modes, so the setting is handed to it as it is.
using EPictureSetting = EPictureMode;

// The language of the game's own messages: the system's, or a fixed one.
enum ELanguageSetting {
	LANGUAGE_AUTO,
	LANGUAGE_EN,
	LANGUAGE_JA,
};

// What a player sets, apart from the designers' data files: the volumes, the look speeds, the keys, how
// the game shows itself. Every field holds a value within its range.
struct CSettings {
	static constexpr int kVolumeMin = 0;
	static constexpr int kVolumeMax = 100;
	static constexpr int kVolumeStep = 10;
	// Percentages of the data file's own speed.
	static constexpr int kSpeedMin = 25;
	static constexpr int kSpeedMax = 400;
	static constexpr int kSpeedStep = 25;

	int m_nVolume = 100;   // every sound
	int m_nMusic = 100;    // the stage and title music, within the volume
	int m_nEffects = 100;  // every other sound, within the volume
	int m_nMouseSpeed = 100;
	int m_nPadLookSpeed = 100;
	bool m_bInvertLook = false;  // up and down
	EFullscreenAnswer m_nFullScreen = FULLSCREEN_ASK;
	EPictureSetting m_nPicture = PICTURE_AUTO;
	ELanguageSetting m_nLanguage = LANGUAGE_AUTO;
	CKeyBindings m_Keys;

	bool operator==(const CSettings& other) const;
	bool operator!=(const CSettings& other) const { return !(*this == other); }
};

// The settings file's text: one block a setting, `Volume{ 80 }` ... `Keys{ forward W ... }`.
std::string SettingsText(const CSettings& settings);
// The settings of a file's blocks: every good value kept, the default for the rest. What was left out
// goes to *ignored; blocks of keywords this game does not know also go to *unknown (to be written back,
// so that a later version's settings survive this one).
CSettings SettingsFromBlocks(const CBlockFile& file, CIgnoredList* ignored, std::vector<CBlock>* unknown);

// The words of the choices, as the file writes them.
const char* FullscreenWord(EFullscreenAnswer answer);
const char* PictureWord(EPictureSetting picture);
const char* LanguageWord(ELanguageSetting language);
