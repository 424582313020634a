/*
 * Judges the finished block records as a whole and turns the result into text. CheckStageLinks
 * follows the m_nDrives index that reading left in each subscriber, and CheckStageLights replays
 * how the enabled lights take the device's light indices. Both append to m_Findings without
 * sorting, which CheckStageText does after them. The format functions change nothing and build
 * their text from the same records.
 */
#include "StageChecker.h"

#include <algorithm>

namespace {

// The device lights this many lights at once; enabled ones after them light nothing.
constexpr int kDeviceLights = 8;

// Grows m_Findings alone, so references into m_Blocks held by the callers stay valid.
void Error(SStageCheck& check, int line, const std::string& text) { check.m_Findings.push_back({line, true, text}); }
void Warning(SStageCheck& check, int line, const std::string& text) { check.m_Findings.push_back({line, false, text}); }

bool Is(const SBlockRecord& block, const char* keyword) { return std::string(block.m_pLayout->m_pKeyword) == keyword; }

}  // namespace

void CheckStageLinks(SStageCheck& check, int listLine) {
	bool hasGoal = false;
	for (size_t i = 0; i < check.m_Blocks.size(); ++i) {
		const SBlockRecord& block = check.m_Blocks[i];
		const std::string where = BlockWhere(block);
		const ELinkUse link = block.m_pLayout->m_nLink;
		// The two constants for a flag without a block are negative, so they give no target.
		const SBlockRecord* target =
		    block.m_nDrives >= 0 ? &check.m_Blocks[static_cast<size_t>(block.m_nDrives)] : nullptr;
		// Behind a block that lost its shape where its flag goes is not known: that block's own finding says why.
		const bool unsure = block.m_nAfterBroken >= 0 && block.m_bSubscribes;
		// The tests exclude one another, so a goal gets at most one finding about clearing; a
		// missing treasure box is told besides.
		if (block.m_nParent < 0 && link == LINK_GOAL) {
			hasGoal = true;
			if (!block.m_bSubscribes) {
				Error(check, block.m_nLine, "the goal " + where + " clears nothing: its subscribe value is 0");
			} else if (unsure) {
				// Told with the block that lost its shape.
			} else if (target) {
				Error(check, block.m_nLine,
				      "the goal " + where + " clears nothing: it raises the flag of " + BlockWhere(*target) +
				          " published above it instead of the stage-clear flag");
			} else if (!check.m_bHasClearFlag) {
				Error(check, block.m_nLine, "the goal " + where + " clears nothing: the title has no stage-clear flag");
			}
			if (!block.m_pSubLayout) Error(check, block.m_nLine, "the goal " + where + " has no treasure box to open");
		}
		// Not limited to the top level: a box made by another block's header is tested as well.
		if (Is(block, "CTreasureBox{") && !block.m_pSubLayout)
			Error(check, block.m_nLine,
			      BlockShortWhere(block) + " has no \"SubGimmick{ Lid }\" header: without a lid it never opens");
		if (block.m_nParent < 0 && link == LINK_SUBSCRIBES && !unsure) {
			// The slot still held its starting value, so no block above had published. In a stage
			// that is an error too, because the block would clear the stage without the goal.
			if (block.m_nDrives == kDrivesClearFlag) {
				Error(
				    check, block.m_nLine,
				    where + (check.m_bHasClearFlag
				                 ? " has no publisher above it: it raises the stage-clear flag and clears the stage"
				                 : " has no publisher above it and drives nothing: the title has no stage-clear flag"));
			} else if (target && Is(*target, "CLightObject{")) {
				Warning(check, block.m_nLine,
				        where + " drives the light " + BlockWhere(*target) + ", which nothing in the light reads");
			}
		}
		if (block.m_bPublishes) {
			// If block 4 publishes, one subscriber with m_nDrives 4 is enough. Subscribers in
			// doubt behind a broken block still carry the slot they were given, so they count
			// here.
			const bool driven =
			    std::any_of(check.m_Blocks.begin(), check.m_Blocks.end(), [i](const SBlockRecord& other) {
				    return other.m_bSubscribes && other.m_nDrives == static_cast<int>(i);
			    });
			if (!driven)
				Warning(check, block.m_nLine, where + " publishes its flag, but no gimmick below it drives it");
		}
	}
	// A goal that clears nothing has set hasGoal too, so its own finding is not doubled here.
	if (!hasGoal && check.m_bHasClearFlag) Error(check, listLine, "the stage has no goal: nothing clears it");
}

void CheckStageLights(SStageCheck& check) {
	// Each light takes the first index that no enabled light holds when it loads; a key looks for its own
	// free index only when it is taken, so it needs one left over by the lights that are on.
	std::vector<bool> enabled;
	// Hands out an index without enabling it; the caller must mark it, or the next call returns
	// the same one.
	const auto freeIndex = [&enabled]() {
		size_t i = 0;
		while (i < enabled.size() && enabled[i]) ++i;
		if (i == enabled.size()) enabled.push_back(false);
		return i;
	};
	size_t lightsOn = 0;
	for (const SBlockRecord& block : check.m_Blocks) {
		if (!Is(block, "CLightObject{") || !block.m_bLightOn) continue;
		// No index is given back in this loop, so lights take 0, 1, 2 and so on. The ninth gets
		// index 8 and is told as light 9.
		const size_t index = freeIndex();
		enabled[index] = true;
		++lightsOn;
		if (index >= static_cast<size_t>(kDeviceLights))
			Warning(check, block.m_nLine,
			        BlockWhere(block) + " is light " + std::to_string(index + 1) + " switched on: the device lights " +
			            std::to_string(kDeviceLights) + " at once, so it lights nothing");
	}
	// A second pass, because a key counts all lights that are on, also those listed after it.
	// Exactly 8 lights give no light finding, yet leave nothing for a key.
	for (const SBlockRecord& block : check.m_Blocks) {
		if (Is(block, "CKey{") && lightsOn >= static_cast<size_t>(kDeviceLights))
			Warning(check, block.m_nLine,
			        BlockWhere(block) + " finds no light left when taken: the stage's lights use all " +
			            std::to_string(kDeviceLights) + " of the device");
	}
}

namespace {

std::string FindingLines(const SStageCheck& check) {
	std::string out;
	for (const SFinding& finding : check.m_Findings) {
		out += check.m_Name + ":" + std::to_string(finding.m_nLine) + (finding.m_bError ? ": error: " : ": warning: ") +
		       finding.m_Text + "\n";
	}
	return out;
}

}  // namespace

// Sub-gimmicks have records of their own and count as blocks here.
std::string FormatSummary(const SStageCheck& check) {
	const int errors = check.Errors();
	const int warnings = check.Warnings();
	return check.m_Name + ": " + std::to_string(check.m_Blocks.size()) + " blocks, " + std::to_string(errors) +
	       (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
	       (warnings == 1 ? " warning\n" : " warnings\n");
}

std::string FormatFindings(const SStageCheck& check) { return FindingLines(check) + FormatSummary(check); }

std::string FormatReport(const SStageCheck& check) {
	std::string out = FindingLines(check);
	out += "links (each flag and the gimmicks that raise it, in file order):\n";
	// `target` is a block index or kDrivesClearFlag, so the same search serves both kinds of row.
	const auto subscribers = [&check](int target) {
		std::string list;
		for (const SBlockRecord& block : check.m_Blocks) {
			if (!block.m_bSubscribes || block.m_nDrives != target) continue;
			list += (list.empty() ? "" : ", ") + BlockShortWhere(block);
			if (block.m_nAfterBroken >= 0)
				list += " (unless " + BlockShortWhere(check.m_Blocks[static_cast<size_t>(block.m_nAfterBroken)]) +
				        ", which lost its shape, publishes)";
		}
		return list.empty() ? std::string("nothing") : list;
	};
	// Matters without a stage-clear flag: if no block publishes either, the table would be empty,
	// and a line saying so takes its place.
	bool any = false;
	for (size_t i = 0; i < check.m_Blocks.size(); ++i) {
		if (!check.m_Blocks[i].m_bPublishes) continue;
		out += "  " + BlockShortWhere(check.m_Blocks[i]) + " <- " + subscribers(static_cast<int>(i)) + "\n";
		any = true;
	}
	if (check.m_bHasClearFlag) {
		out += "  stage-clear flag <- " + subscribers(kDrivesClearFlag) + "\n";
	} else if (!any) {
		out += "  none (the title has no stage-clear flag)\n";
	}
	if (!check.m_NotBuilt.empty()) {
		out += "note: this build of the game does not make these yet:";
		for (const std::string& keyword : check.m_NotBuilt) out += " " + keyword;
		out += "\n";
	}
	return out + FormatSummary(check);
}
