#pragma once

#include "platform/Gamepad.h"
#include "platform/Input.h"

// How a gamepad plays the game: the keys each control stands for, so that
// everything above the platform reads one set of keys whatever moved them,
// and the right stick's look.
//
//   left stick, d-pad       W A S D (walk; W and S choose on the title)
//   A (south)               Space (jump, confirm, go on from a clear picture)
//   Start                   Return (confirm) and Pause (pauses play)
//   right trigger, right shoulder   Q (shoot water)
//   Back                    Escape
//   right stick             look, as the mouse does

// A stick must be pushed past half way along an axis to hold its key, so a
// diagonal push walks diagonally and a resting stick never walks.
constexpr float kPadWalkThreshold = 0.5f;
// A trigger past half way holds its key.
constexpr float kPadTriggerThreshold = 0.5f;
// Within this radius the look stick reads as centred: worn sticks do not
// rest exactly at the middle, and the view must not drift.
constexpr float kPadLookDeadZone = 0.2f;

// Writes true into keys[key] (kKeyCount entries) for every key the pad holds;
// the others are left as they are, so the keyboard's own keys stay.
void AddPadKeys(const CPadState& pad, bool* keys);

// The right stick as a look: x to the right and y downward, each from -1 to 1.
// Centred within the dead zone, then rising with the square of the push beyond
// it (fine aiming near the middle, a full push gives exactly 1).
void PadLook(const CPadState& pad, float* x, float* y);
