/*
 * Turns the raw text of character sections into values: durations, flags with an older key,
 * hex-coded patrol routes, signal image paths and action resources. The helpers that take a
 * document pointer accept null where they read a value and then give the fallback, while the text
 * parsers work on plain strings and need no document. Most number parsing ends in a usable default
 * instead of an error, so a damaged section still loads. The route parser writes straight into the
 * character and leaves its text, points and index consistent with each other.
 */
#include "NPCIniValues.h"

#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace NPCIni {

namespace {

bool isCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The leading floating number of `text` (already trimmed) as C's strtod
// would read it, but through from_chars so no locale decimal mark applies.
bool parseLeadingDouble(std::string_view text, double& value)
{
    std::size_t i = 0;
    bool negative = false;
    // from_chars accepts no plus sign, so the sign is taken off by hand. A second sign is refused
    // below, since from_chars would otherwise read "+-5" as -5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return false;
    const char* const end = text.data() + text.size();
    double magnitude = 0.0;
    const bool hex = i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) {
        // from_chars does not accept the "0x" prefix, hence the start two characters further on.
        const auto r = std::from_chars(text.data() + i + 2, end, magnitude, std::chars_format::hex);
        if (r.ec == std::errc::result_out_of_range)
            return false;
        if (r.ec != std::errc())
            magnitude = 0.0;  // "0x" alone is the number 0
    } else {
        // Stops at the first character that does not fit, so "2.5s" gives 2.5.
        const auto r = std::from_chars(text.data() + i, end, magnitude, std::chars_format::general);
        if (r.ec != std::errc())
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::uint64_t readPositiveMilliseconds(const INIReader* ini, std::string_view section, std::string_view key,
                                       std::uint64_t fallback)
{
    if (!ini)
        return fallback;
    const std::int64_t value = ini->getInteger(section, key, static_cast<std::int64_t>(fallback));
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
}

// Gives 0 for blank, unreadable, infinite, NaN, zero and negative input alike.
std::uint64_t secondsTextToMilliseconds(std::string_view raw)
{
    const std::string text = trimWhitespace(raw);
    double seconds = 0.0;
    if (text.empty() || !parseLeadingDouble(text, seconds) || !std::isfinite(seconds) || !(seconds > 0.0))
        return 0;
    // Rounds to the nearest millisecond: 1.5 gives 1500, and 0.0004 gives 0, the same as no time
    // at all.
    const double ms = std::round(seconds * 1000.0);
    // Saturate before converting: a double at or past 2^64 has no u64 value.
    constexpr double two64 = 18446744073709551616.0;
    // The infinity check is needed because a huge but finite number of seconds can overflow when
    // multiplied by 1000.
    if (!std::isfinite(ms) || ms >= two64)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

std::uint64_t readSecondsAsMilliseconds(const INIReader* ini, std::string_view section, std::string_view key)
{
    if (!ini)
        return 0;
    return secondsTextToMilliseconds(ini->getString(section, key, ""));
}

bool readBooleanWithLegacyKey(const INIReader* ini, std::string_view section, std::string_view firstKey,
                              std::string_view secondKey, bool fallback)
{
    if (!ini)
        return fallback;
    // A first key that is present but blank counts as absent, so the second one answers.
    if (!trimWhitespace(ini->getString(section, firstKey, "")).empty())
        return ini->getBoolean(section, firstKey, fallback);
    return ini->getBoolean(section, secondKey, fallback);
}

bool hasIniKey(const INIReader* ini, std::string_view section, std::string_view key)
{
    if (!ini)
        return false;
    // Keys are stored lower-cased in the usual mode, so one look-up answers.
    if (ini->getCaseMode() != INIReader::keepKeyCase)
        return ini->hasValue(section, key);
    // Just the wanted name is lowered, not the stored ones: asking for "Image" finds "image" but
    // not a key stored as "Image".
    const std::string wanted = toLowerCopy(key);
    const std::vector<std::string> keys = ini->getKeys(section);
    return std::find(keys.begin(), keys.end(), wanted) != keys.end();
}

std::int32_t readInt32(const INIReader& ini, std::string_view section, std::string_view key, std::int32_t fallback)
{
    return SaturatingConversions::clampToInt32(ini.getInteger(section, key, fallback));
}

std::string trimWhitespace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isCBlank(text[begin]))
        ++begin;
    while (end > begin && isCBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}


bool equalsTrimmedIgnoreCase(std::string_view a, std::string_view b)
{
    return toLowerCopy(trimWhitespace(a)) == toLowerCopy(trimWhitespace(b));
}


// Reads eight hex digits as four bytes, lowest first: "10270000" is 0x2710, or 10000. On failure
// `value` is left untouched.
bool parseHexInt32LE(std::string_view text, std::size_t position, std::int32_t& value)
{
    // Subtracting after the first test avoids the overflow that position + 8 could have.
    if (position > text.size() || text.size() - position < 8)
        return false;
    std::uint32_t result = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::int32_t high = hexDigitValue(text[position + 2 * k]);
        const std::int32_t low = hexDigitValue(text[position + 2 * k + 1]);
        if (high < 0 || low < 0)
            return false;
        // Shifting as unsigned lets the top byte reach the sign bit without signed overflow.
        result |= static_cast<std::uint32_t>(high * 16 + low) << (8 * k);
    }
    value = static_cast<std::int32_t>(result);
    return true;
}

// Each point takes 16 digits, x then y, so "0A00000014000000" is (10, 20). A (0, 0) point or a bad
// digit ends the route and keeps the points before it.
void parseFixedPos(NPC& npc, std::string_view text)
{
    npc.FixedPos = std::string(text);
    npc.fixedPosPoints.clear();
    npc.CurrentFixedPosIndex = 0;
    if (text.size() < 16)
        return;
    for (std::size_t pos = 0;; pos += 16) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (!parseHexInt32LE(text, pos, x) || text.size() < pos + 16 || !parseHexInt32LE(text, pos + 8, y))
            break;
        if (x == 0 && y == 0)
            break;
        npc.fixedPosPoints.push_back({x, y});
        if (text.size() < pos + 32)
            break;
    }
    // One point is no route to walk, so the list ends up either empty or with at least two points.
    if (npc.fixedPosPoints.size() == 1)
        npc.fixedPosPoints.clear();
}

std::string elementDisplayName(const std::shared_ptr<GameElement>& element)
{
    if (!element)
        return "";
    // A character is shown by its Name key; without one it falls back to the element name, like
    // other elements.
    if (const auto* npc = dynamic_cast<const NPC*>(element.get()); npc && !npc->Name.empty())
        return npc->Name;
    return element->name;
}

// Adds paths in the order given: "talk" yields asf\signal\talk, then the same with .png, .asf and
// .mpc. Paths already listed are not repeated.
void addSignalImageCandidates(std::vector<std::string>& list, std::string_view signalType)
{
    std::string path = trimWhitespace(signalType);
    if (path.empty())
        return;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.find('\\') == std::string::npos)
        path = "asf\\signal\\" + path;
    const auto add = [&list](const std::string& candidate) {
        if (std::find(list.begin(), list.end(), candidate) == list.end())
            list.push_back(candidate);
    };
    add(path);
    const std::size_t separator = path.rfind('\\');
    // Searching from the last separator keeps a dot in a folder name from passing for an
    // extension.
    if (path.find('.', separator) == std::string::npos) {
        add(path + ".png");
        add(path + ".asf");
        add(path + ".mpc");
    }
}

void loadActionResourceIfPresent(INIReader* ini, const std::string& section, NPC& npc, NPCActionResource& record)
{
    // One of the three keys is enough to read the record; with none of them it keeps what it held.
    for (const std::string_view key : {"Image", "Shade", "Sound"}) {
        if (hasIniKey(ini, section, key)) {
            npc.readActionResource(&record, ini, section);
            return;
        }
    }
}

}  // namespace NPCIni
