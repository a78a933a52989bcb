/*
 * Turns the raw text of the dice duel's display profile into rectangles, font sizes, colours and
 * picture paths. A read walks the field table and stores each key's text under a joined section
 * and key name, logging the bad ones but keeping them. The getters look the text up again, parse
 * it with the same helpers the read used for its check, and take the field table's default when it
 * is absent, empty or invalid. Before any read, or after a clear, the getters therefore answer
 * with defaults and picturePath with an empty string.
 */
#include "menus/dialogs/gamble/profiles/DiceDisplayProfile.h"

#include "menus/dialogs/gamble/profiles/DiceDisplayFields.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/text/StrictIntegers.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();

// The money duel's hit areas: large enough for a finger.
struct MoneyDuelArea {
    std::string_view field;
    Rect rect;
};
// Used by fieldRect in place of the table's defaults, matched by field name. The three lower
// buttons are 82 wide and end at y 291 of 300, with gaps of 9 and 10 pixels between them; Close
// ends at 505 + 44 = 549, the frame's right edge.
constexpr MoneyDuelArea kMoneyDuelAreas[] = {
    {"Start", {443, 247, 82, 44}},
    {"Bet", {351, 247, 82, 44}},
    {"Open", {260, 247, 82, 44}},
    {"Close", {505, 0, 44, 44}},
};

// Large texts keep at least this size however small the display.
constexpr std::int32_t kLargeFontSize = 18;
constexpr std::int32_t kLargeFontFloor = 13;
constexpr std::int32_t kFontFloor = 10;

// Only these blanks may follow a number; the strict reader also takes
// vertical tabs and form feeds.
bool endsInProfileBlanks(std::string_view value)
{
    for (std::size_t end = value.size(); end > 0; --end) {
        const char c = value[end - 1];
        if (c == '\v' || c == '\f')
            return false;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    }
    return true;
}

// The smallest value of an integer key; Left and Top may be anything.
std::int64_t lowestValue(std::string_view key)
{
    if (key == "Font" || key == "Width" || key == "Height")
        return 1;
    if (key == "LineGap")
        return 0;
    return kIntMin;
}

// Parses into 64 bits first, so that 2147483648 is seen as out of range instead of wrapping. On
// failure the number is left untouched.
bool parseProfileInteger(std::string_view key, std::string_view value, std::int32_t& number)
{
    std::int64_t parsed = 0;
    if (!endsInProfileBlanks(value) || !parseSignedStrict(value, parsed) || parsed < lowestValue(key) ||
        parsed > kIntMax)
        return false;
    number = static_cast<std::int32_t>(parsed);
    return true;
}

// A minus sign anywhere refuses the value, before the unsigned reader sees it. The largest colour
// taken is 0xFFFFFFFF; on failure the colour is left untouched.
bool parseProfileColour(std::string_view value, std::uint32_t& colour)
{
    std::uint64_t parsed = 0;
    if (value.find('-') != std::string_view::npos || !endsInProfileBlanks(value) ||
        !parseUnsignedStrict(value, parsed) || parsed > 0xFFFFFFFFu)
        return false;
    colour = static_cast<std::uint32_t>(parsed);
    return true;
}

// The keys a field has, in the order they are read and reported.
std::vector<std::string_view> fieldKeys(const DiceDisplayField& field)
{
    std::vector<std::string_view> keys;
    if (!field.imageKey.empty())
        keys.push_back("Image");
    if (field.kind != DiceDisplayField::PictureOnly) {
        keys.push_back("Left");
        keys.push_back("Top");
    }
    if (field.kind == DiceDisplayField::Area) {
        keys.push_back("Width");
        keys.push_back("Height");
    }
    if (field.fontSize != 0) {
        keys.push_back("Font");
        keys.push_back("Color");
    }
    if (field.lineGap)
        keys.push_back("LineGap");
    return keys;
}

std::string mapKey(std::string_view section, std::string_view key)
{
    std::string joined(section);
    joined += '/';
    joined += key;
    return joined;
}

}  // namespace

// The order is fixed by index: Face1 stands at 11 and Face6 at 16, so face n is at 10 + n.
const std::array<std::string_view, DiceDisplayProfile::kPictureCount> DiceDisplayProfile::kPictureFields = {
    "Frame",  "PlayerPortrait", "NpcPortrait", "PlayerTalk", "NpcTalk", "Nameplate",
    "Silver", "Versus",         "ResultWin",   "ResultLose", "ResultTie",
    "Face1",  "Face2",          "Face3",       "Face4",      "Face5",   "Face6",
};

void DiceDisplayProfile::read(const INIReader& profile)
{
    values_.clear();
    for (const DiceDisplayField& field : diceDisplayFields()) {
        for (const std::string_view key : fieldKeys(field)) {
            const bool image = key == "Image";
            const std::string_view section = image ? field.imageSection : field.name;
            const std::string_view readKey = image ? field.imageKey : key;
            const std::string name = mapKey(section, readKey);
            std::string value = profile.getString(section, readKey, "");
            // An absent key reads as empty too, so neither is reported; only text that is there
            // and fails to parse is logged.
            if (!image && !value.empty() && !isValidValue(key, value))
                logMessage("[DiceGame] invalid display field %s; using default\n", name.c_str());
            values_.insert_or_assign(name, std::move(value));
        }
    }
}

bool DiceDisplayProfile::isValidValue(std::string_view key, std::string_view value)
{
    if (key == "Image")
        return true;
    if (key == "Color") {
        std::uint32_t colour = 0;
        return parseProfileColour(value, colour);
    }
    std::int32_t number = 0;
    return parseProfileInteger(key, value, number);
}

// Goes through the field table, so an unknown field name finds the first field's values. Pictures
// are stored under their image section and key, which is why picturePath does its own lookup.
const std::string* DiceDisplayProfile::find(std::string_view field, std::string_view key) const
{
    const auto found = values_.find(mapKey(diceDisplayField(field).name, key));
    return found == values_.end() ? nullptr : &found->second;
}

std::int32_t DiceDisplayProfile::fieldInt(std::string_view field, std::string_view key,
                                          std::int32_t defaultValue) const
{
    const std::string* value = find(field, key);
    std::int32_t number = defaultValue;
    if (value && !value->empty() && parseProfileInteger(key, *value, number))
        return number;
    return defaultValue;
}

std::uint32_t DiceDisplayProfile::fieldColor(std::string_view field) const
{
    const DiceDisplayField& row = diceDisplayField(field);
    const std::string* value = find(field, "Color");
    std::uint32_t colour = row.colour;
    if (value && !value->empty() && parseProfileColour(*value, colour))
        return colour;
    return row.colour;
}

// Each side falls back on its own: a profile with a valid Left but a Width of 0 keeps that Left
// and takes the default width. Valid profile values also win over the money duel's areas.
Rect DiceDisplayProfile::fieldRect(std::string_view field, bool moneyDuel) const
{
    const DiceDisplayField& row = diceDisplayField(field);
    Rect rect = row.defaultRect;
    if (moneyDuel)
        for (const MoneyDuelArea& area : kMoneyDuelAreas)
            if (area.field == row.name)
                rect = area.rect;
    return {fieldInt(row.name, "Left", rect.x), fieldInt(row.name, "Top", rect.y), fieldInt(row.name, "Width", rect.w),
            fieldInt(row.name, "Height", rect.h)};
}

std::int32_t DiceDisplayProfile::fieldFontSize(std::string_view field, float scale) const
{
    const DiceDisplayField& row = diceDisplayField(field);
    const std::int32_t size = fieldInt(row.name, "Font", row.fontSize);
    // The floor follows the table's font size, not the profile's: a field of 18 keeps the floor of
    // 13 even when the profile sets its Font to 12.
    const std::int32_t floor = row.fontSize == kLargeFontSize ? kLargeFontFloor : kFontFloor;
    // Halves round away from zero: 13 at scale 1.5 is 19.5 and gives 20, while 18 at scale 0.5 is
    // 9 and is raised to 13.
    const double scaled = std::round(static_cast<double>(size) * static_cast<double>(scale));
    // NaN has to be caught first, as it would pass both comparisons below and reach the cast,
    // which is undefined for it. The upper bound likewise keeps infinity and huge sizes out of the
    // cast.
    if (std::isnan(scaled))
        return floor;
    if (scaled >= static_cast<double>(kIntMax))
        return static_cast<std::int32_t>(kIntMax);
    if (scaled < floor)
        return floor;
    return static_cast<std::int32_t>(scaled);
}

std::string DiceDisplayProfile::picturePath(std::string_view field) const
{
    const DiceDisplayField& row = diceDisplayField(field);
    if (row.imageKey.empty())
        return {};
    const auto found = values_.find(mapKey(row.imageSection, row.imageKey));
    return found == values_.end() ? std::string() : found->second;
}
