#pragma once

#include <string>

class CConsole;

// The stages the game plays, in order: stage n is named "Stage" + n in decimal ("Stage1", ..., "Stage10") and
// read from "Data/" + its name + ".txt". The last one is LastStage{ N } of the game-flow file Data/Game.txt,
// 2 when the keyword is missing, so a data set written for two stages plays as it always did.

constexpr int kDefaultLastStage = 2;
// Past this a last stage is a typing mistake.
constexpr int kMaxLastStage = 99;

std::string StageName(int number);
std::string StageFile(int number);
// The number of a stage named as designers name it ("Stage2", "stage2", "Stage2.txt", "Data/Stage2.txt" or
// "2"); 0 when the name is no stage's.
int StageNumberOfName(const std::string& name);

// The last stage the game plays: LastStage{ N } of Data/Game.txt when N is a stage number (1 to
// kMaxLastStage), otherwise kDefaultLastStage; lowered to the stage before the first stage file that is not
// in the content root. What a designer should know goes to the console's designer lines, once a run: a value
// that is no stage number, a stage file that is missing, a stage file past the last that is not played.
int ReadLastStage(CConsole* console);
