#pragma once

#include <string>

#include "object/Object.h"
#include "object/Placement.h"
#include "resource/SoundManager.h"

class CConsole;
class CSoundPort;

// What every gimmick loader and update shares besides the placement (object/Placement.h): the priming of a
// freshly loaded sound, the console line for a sound that did not load, the designer's line for a block that
// lacks a part.

// Leaves a loaded sound silent, stopped at its start and ready, placed at the
// position unless that is (0, 0, 0): played in the mode and stopped at once.
// Identifier -1 does nothing.
void PrimeSound(CSoundPort* sound, int id, ESoundMode mode, CVector3 position);
// The console line for a sound file that did not load: the name, then ":LoadMiss".
void PrintLoadMiss(CConsole* console, const std::string& name);
// Loads the sound file; -1 with the LoadMiss line when it does not load,
// otherwise the identifier of the sound, primed in the mode at the position.
int LoadPrimedSound(const CServices& services, const std::string& name, ESoundMode primeMode, CVector3 position);
// The same for the classes that say a failed load in a line of their own ("DoorSoundLoadMiss", ...).
int LoadPrimedSound(const CServices& services, const std::string& name, ESoundMode primeMode, CVector3 position,
                    const char* missLine);
// The designer's line on standard error for a block that loads but lacks a part: the stage file being read
// (empty: none is), the block's keyword, then what is missing and what the game does about it.
void NoteIncompleteBlock(CConsole* console, const std::string& file, const char* keyword, const char* what);
// Stops and releases every sound the gimmick holds and forgets them (its destructor's step).
void ReleaseGimmickSounds(CGimmickBase* gimmick);
