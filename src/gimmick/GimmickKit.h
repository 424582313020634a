#pragma once

#include <string>

#include "object/Object.h"
#include "resource/SoundManager.h"

class CConsole;
class CSoundPort;
class CTextReader;

// What every gimmick loader and update shares: the priming of a freshly loaded sound, the console line for a
// sound that did not load, the designer's line for a block that lacks a part, and the bound size of a placed
// mesh.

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

// Twice the mesh's radius times the largest scale component: the ray query's bound.
float BoundSizeFor(const CMeshData* mesh, CVector3 scale);
// Reads the position, rotation and scale values of a placed object, builds its world matrix from them and its
// ray bound from its main mesh (so m_pMesh is loaded first); answers the position.
CVector3 ReadPlacement(CObject* object, CTextReader& reader);
// The translation row of a world matrix: where the object stands.
CVector3 PositionOf(const CMatrix& world);
