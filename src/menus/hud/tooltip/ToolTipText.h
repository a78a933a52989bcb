#pragma once

#include <cstdint>
#include <string>

// The pieces the tooltip writes its goods lines from. "<enter>" is the
// line break the labels and the detail pages understand.

// "%d" of the value, with "+" in front of a positive one ("+3", "0", "-5").
std::string formatSignedValue(std::int32_t value);
// Appends the line, after "<enter>" when the text already holds something.
void appendTooltipLine(std::string& text, const std::string& line);
// A line of the label directly followed by the signed value; nothing for 0.
void appendSignedLine(std::string& text, const std::string& label, std::int32_t value);
// The label, a blank, the signed value and two blanks on the running line;
// nothing for 0.
void appendSignedField(std::string& text, const std::string& label, std::int32_t value);
// The label and a blank, the first value unless 0, then both others in
// brackets when either is not 0, then two blanks ("攻 +10(0)(+5)  ");
// nothing when all three are 0.
void appendSignedTriple(std::string& text, const std::string& label, std::int32_t first, std::int32_t second,
                        std::int32_t third);
