/*
 * Turns the table of block layouts into indented plain text and gives value shapes short names.
 * DescribeLayouts writes a heading for each layout and hands its values to DescribeValues, which
 * calls itself for the branches of a choice. ValueMeaning supplies the explanation under a value
 * and AppendWrapped folds it. The text is appended to one string passed by pointer, so the order
 * of calls is the order of the output. A counter passed the same way holds the last position used
 * in the block.
 */
#include "BlockShapes.h"

#include <algorithm>

#include "ValueMeanings.h"

namespace {

const char* LinkName(ELinkUse link) {
	switch (link) {
		case LINK_PUBLISHES:
			return ", may publish its flag";
		case LINK_SUBSCRIBES:
			return ", raises the flag published above it";
		case LINK_GOAL:
			return ", raises the flag above it (the stage-clear flag) when it subscribes";
		default:
			return "";
	}
}

// Beyond this a line of --layouts is wrapped.
constexpr size_t kLineWidth = 110;

// The text after the indent, wrapped at blanks into lines of kLineWidth.
void AppendWrapped(const std::string& indent, const std::string& text, std::string* out) {
	std::string line = indent;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find(' ', at);
		if (end == std::string::npos) end = text.size();
		const std::string word = text.substr(at, end - at);
		// The width counts the indent and the joining blank: a line of 105 characters takes a word
		// of 4 (110) but not one of 5 (111). A word too long for any line still goes on a line of
		// its own, because a line holding only the indent is never broken.
		if (line.size() > indent.size() && line.size() + 1 + word.size() > kLineWidth) {
			*out += line + "\n";
			line = indent;
		}
		line += (line.size() > indent.size() ? " " : "") + word;
		at = end + 1;
	}
	if (line.size() > indent.size()) *out += line + "\n";
}

void DescribeValues(const SBlockLayout& layout, std::span<const SBlockValue> values, const std::string& indent,
                    int* number, std::string* out) {
	// The latest SHAPE_CHOICE in this list. A SHAPE_CHOSEN entry takes its branches from it, so
	// the choice has to come earlier in the same list; with none before it, no branches are
	// written.
	const SBlockValue* choice = nullptr;
	bool afterChoice = false;  // the values after the chosen ones stand at places that depend on the choice
	for (const SBlockValue& value : values) {
		if (value.m_nShape == SHAPE_CHOSEN) {
			for (const SBlockChoice& entry : choice ? choice->m_Choices : std::span<const SBlockChoice>()) {
				*out += indent + "  for " +
				        (entry.m_bOther ? std::string("any other") : std::to_string(entry.m_nValue)) + " (" +
				        entry.m_pName + "):" + (entry.m_Values.empty() ? " nothing\n" : "\n");
				// Each branch counts on its own copy, since the branches are alternatives for the
				// same places. After a choice at position 3, the first value of every branch is
				// numbered 4.
				int inner = *number;
				DescribeValues(layout, entry.m_Values, indent + "  ", &inner, out);
			}
			afterChoice = true;
			continue;
		}
		if (value.m_nShape == SHAPE_CHOICE) choice = &value;
		// The counter is raised before it is printed, so a block that starts at 0 numbers its
		// first value 1. After a choice the word "then" is printed and the counter is not raised
		// here.
		std::string text =
		    indent + (afterChoice ? std::string("then") : std::to_string(++*number)) + " " + value.m_pRole + ": ";
		switch (value.m_nShape) {
			case SHAPE_IGNORED:
				text += "any (read and dropped; usually \"}\")";
				break;
			case SHAPE_HEADER:
				// m_pAccepted must not be null for either header shape, as a std::string is built
				// from it.
				text += "\"SubGimmick{\" " + std::string(value.m_pAccepted) +
				        " } (three values; anything else here is dropped)";
				*number += 2;
				break;
			case SHAPE_OPTIONAL_HEADER:
				text += "optional \"SubGimmick{\" " + std::string(value.m_pAccepted) + " } (three values)";
				*number += 2;
				break;
			case SHAPE_SUB_BLOCK:
				text += "the values of the sub-gimmick the header made, when it made one";
				break;
			case SHAPE_SUB1_BLOCK:
				text += "\"Sub1{\", then the values of the mover the header made";
				break;
			case SHAPE_OPTIONAL_MESH:
				text += "optional: a mesh file when the value holds \".x\"";
				break;
			case SHAPE_VISIBILITY:
				text += "optional: \"}\" ends the block, an integer 0 hides the object";
				break;
			case SHAPE_PUBLISH:
				text += "an integer, nonzero publishes the on flag";
				break;
			case SHAPE_SUBSCRIBE:
				text += "an integer, nonzero takes the flag published above";
				break;
			case SHAPE_CHOICE:
				text += "an integer that chooses the values below";
				break;
			// Shapes without a case above get their wording from ShapeName, and m_bNoneAllowed is
			// looked at only here.
			default:
				text += ShapeName(value.m_nShape);
				if (value.m_bNoneAllowed) text += ", or \"0\" for none";
				break;
		}
		*out += text + "\n";
		if (const char* meaning = ValueMeaning(layout, value.m_pRole)) AppendWrapped(indent + "    ", meaning, out);
	}
}

}  // namespace

std::string DescribeLayouts() {
	std::string out;
	for (const SBlockLayout& layout : BlockLayouts()) {
		out += std::string(layout.m_pKeyword) + " (" + layout.m_pShortName + LinkName(layout.m_nLink) + ")\n";
		if (layout.m_pSubName) out += "  also made by a header naming \"" + std::string(layout.m_pSubName) + "\"\n";
		int number = 0;
		DescribeValues(layout, layout.m_Values, "  ", &number, &out);
		if (const char* example = LayoutExample(layout)) {
			out += "  for example:\n";
			std::string text = example;
			// The <= lets the last line through, where find gives npos and min turns it into the
			// text's size; at then becomes size + 1 and ends the loop. For "a\nb" the pieces start
			// at 0 and 2, and at stops at 4.
			for (size_t at = 0; at <= text.size();) {
				const size_t end = std::min(text.find('\n', at), text.size());
				out += "    " + text.substr(at, end - at) + "\n";
				at = end + 1;
			}
		}
	}
	return out;
}

const char* ShapeName(EValueShape shape) {
	switch (shape) {
		case SHAPE_VECTOR:
			return "a vector x,y,z";
		case SHAPE_NUMBER:
			return "a number";
		case SHAPE_INTEGER:
		case SHAPE_PUBLISH:
		case SHAPE_SUBSCRIBE:
		case SHAPE_CHOICE:
			return "an integer";
		case SHAPE_MESH:
		case SHAPE_OPTIONAL_MESH:
			return "a mesh file";
		case SHAPE_PICTURE:
			return "a picture file";
		case SHAPE_SOUND:
			return "a sound file";
		case SHAPE_VISIBILITY:
			return "\"}\" or an integer";
		case SHAPE_HEADER:
		case SHAPE_OPTIONAL_HEADER:
			return "\"SubGimmick{\"";
		case SHAPE_SUB1_BLOCK:
			return "\"Sub1{\"";
		// A shape without a case of its own ends here, so a new one reads as "a value" until it is
		// given a name.
		default:
			return "a value";
	}
}
