/*
 * Builds tooltip text by appending to a string the caller holds. The line functions put a break
 * before a line unless the text is still empty; the field functions extend the running line and
 * end with two blanks, which separate them from the next field.
 */
#include "menus/hud/tooltip/ToolTipText.h"

namespace {

constexpr const char* kTooltipLineBreak = "<enter>";

}  // namespace

std::string formatSignedValue(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return value > 0 ? "+" + digits : digits;
}

void appendTooltipLine(std::string& text, const std::string& line)
{
    if (!text.empty())
        text += kTooltipLineBreak;
    text += line;
}

void appendSignedLine(std::string& text, const std::string& label, std::int32_t value)
{
    if (value != 0)
        appendTooltipLine(text, label + formatSignedValue(value));
}

void appendSignedField(std::string& text, const std::string& label, std::int32_t value)
{
    if (value == 0)
        return;
    text += label;
    text += " ";
    text += formatSignedValue(value);
    text += "  ";
}

void appendSignedTriple(std::string& text, const std::string& label, std::int32_t first, std::int32_t second,
                        std::int32_t third)
{
    if (first == 0 && second == 0 && third == 0)
        return;
    text += label;
    text += " ";
    if (first != 0)
        text += formatSignedValue(first);
    // Both brackets appear together, so position tells the values apart: 0, 0, 5 gives "(0)(+5)"
    // after the label.
    if (second != 0 || third != 0)
        text += "(" + formatSignedValue(second) + ")(" + formatSignedValue(third) + ")";
    text += "  ";
}
