/*
 * Loads and saves one character's attribute points as a section of an INI file shared by several
 * characters. Loading is lenient: a bad file or key turns into zeros. Saving is strict, because it
 * rewrites the whole file: it first reads the existing document, changes one section and writes
 * everything back, and it refuses when that document cannot be read whole. Both directions run
 * over the same key table, while the two bonuses are handled apart from it.
 */
#include "AttributePoints.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ResourceExistence.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kTemplatePath = "ini/save/point.ini";
constexpr std::string_view kFileName = "point.ini";

// TotalPoint and the eight spent-point keys, in the record's order.
struct PointKey {
    std::string_view key;
    std::int32_t AttributePoints::*field;
};

// Loading, saving and hasAnyValue all loop over this table, so a new point field needs only an
// entry here to be covered by all three. The two bonuses are left out because their keys are
// deleted when zero and one of them is a float.
constexpr PointKey kPointKeys[] = {
    {"TotalPoint", &AttributePoints::totalPoint},
    {"LifePoint", &AttributePoints::lifePoint},
    {"ThewPoint", &AttributePoints::thewPoint},
    {"ManaPoint", &AttributePoints::manaPoint},
    {"AttackPoint", &AttributePoints::attackPoint},
    {"EvadePoint", &AttributePoints::evadePoint},
    {"DefendPoint", &AttributePoints::defendPoint},
    {"CritChancePoint", &AttributePoints::critChancePoint},
    {"CritDamagePoint", &AttributePoints::critDamagePoint},
};

std::string sectionOf(std::int32_t characterIndex)
{
    return "Player" + std::to_string(characterIndex);
}

// A refused value costs only its own key; the character's other points still load. The rules
// loader, by contrast, drops everything on one bad value.
std::int32_t pointOrZero(const INIReader& document, const std::string& section, std::string_view key)
{
    std::int32_t value = 0;
    return parsePointValue(document, section, key, value) ? value : 0;
}

// The parsed file, or nothing when it is missing, over the cap, holds a
// NUL byte or does not parse. `empty` tells a file of 0 bytes.
std::optional<INIReader> readPointFile(const std::string& path, bool& empty)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    empty = false;
    if (!File::readFileWithLimit(path, buffer, size, kPointFileLimit) || !buffer)
        return std::nullopt;
    // Zero bytes is a usable file, unlike the cases that return nothing: saveAttributePoints can
    // start from the empty document without losing another character's section.
    if (size == 0) {
        empty = true;
        return INIReader();
    }
    // The parser is given only a pointer, no size, so text after a NUL would be lost, and the next
    // save would write the file back without those sections.
    if (std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr)
        return std::nullopt;
    INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0)
        return std::nullopt;
    return document;
}

float clampedBonus(float bonus)
{
    // The finite test has to come first: a NaN compares false with both limits and would pass
    // through. Infinity therefore becomes 0, not 100, while 130 becomes 100.
    if (!std::isfinite(bonus) || bonus < 0.0f)
        return 0.0f;
    return bonus > 100.0f ? 100.0f : bonus;
}

// "%.9g" in the classic locale, whatever the process locale is.
bool formatBonus(float bonus, std::string& text)
{
    char buffer[64];
    // Nine significant digits are enough to bring any finite float back unchanged. std::to_chars
    // writes no terminating NUL, so the text is taken up to result.ptr.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(bonus), std::chars_format::general, 9);
    if (result.ec != std::errc())
        return false;
    text.assign(buffer, result.ptr);
    return true;
}

}  // namespace

bool AttributePoints::hasAnyValue() const
{
    for (const PointKey& entry : kPointKeys) {
        if (this->*(entry.field) != 0)
            return true;
    }
    // Written as a negated equality so that a NaN counts as a value.
    return !(critChanceBonus == 0.0f) || critDamageBonus != 0;
}

bool parsePointValue(const INIReader& document, std::string_view section, std::string_view key, std::int32_t& value)
{
    const std::string text = document.getString(section, key, "0");
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A lone sign ends here as well as an empty text.
    if (digits.empty())
        return false;
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit sum from wrapping however long the text is.
        // Exactly 2147483648 passes here and is refused by the test below the loop, since the
        // largest allowed value is 2147483647. Leading zeros do no harm: "007" gives 7.
        if (magnitude > std::uint64_t{1} << 31)
            return false;
    }
    // Points are never negative; minus zero is still zero.
    if (negative ? magnitude != 0 : magnitude > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(magnitude);
    return true;
}

void loadAttributePoints(AttributePoints& points, std::int32_t characterIndex, bool fromTemplate)
{
    // Cleared before anything can return, so that no points of a previously loaded character
    // remain when the file is absent or unusable.
    points = AttributePoints();
    const std::string path =
        fromTemplate ? std::string(kTemplatePath) : SaveFileManager::currentSaveRoot() + std::string(kFileName);
    if (!File::exists(path))
        return;
    bool empty = false;
    const std::optional<INIReader> document = readPointFile(path, empty);
    if (!document || empty)
        return;

    const std::string section = sectionOf(characterIndex);
    // A file without this character's section needs no special case: each key is then absent and
    // reads as 0.
    for (const PointKey& entry : kPointKeys)
        points.*(entry.field) = pointOrZero(*document, section, entry.key);
    points.critChanceBonus = clampedBonus(document->getFloat(section, "CritChanceBonus", 0.0f));
    points.critDamageBonus = pointOrZero(*document, section, "CritDamageBonus");
}

std::string attributePointFilePath()
{
    return SaveFileManager::currentSaveRoot() + std::string(kFileName);
}

namespace {

// Reports the reason and gives the caller's return value in one step: true for None, false for the
// rest. Callers that passed no pointer get just the result.
bool failWith(PointSaveFailure* failure, PointSaveFailure reason)
{
    if (failure)
        *failure = reason;
    return reason == PointSaveFailure::None;
}

// Puts the character's values into `document` and writes it to `path`.
bool writePointSection(INIReader& document, const std::string& path, const AttributePoints& points,
                       std::int32_t characterIndex, PointSaveFailure* failure)
{
    const std::string section = sectionOf(characterIndex);
    // Negative counts are written as 0, because parsePointValue would refuse them on loading.
    for (const PointKey& entry : kPointKeys)
        document.setInteger(section, entry.key, std::max(points.*(entry.field), 0));
    if (points.critChanceBonus != 0.0f) {
        std::string text;
        if (!formatBonus(points.critChanceBonus, text))
            return failWith(failure, PointSaveFailure::FormatFailed);
        document.setString(section, "CritChanceBonus", text);
    } else {
        // The document may hold this section from an earlier save, so a bonus that is now 0 must
        // have its key removed, or the old bonus would come back on the next load.
        document.deleteKey(section, "CritChanceBonus");
    }
    if (points.critDamageBonus != 0)
        document.setInteger(section, "CritDamageBonus", points.critDamageBonus);
    else
        document.deleteKey(section, "CritDamageBonus");

    // The reader would see a bigger file as zeros for every character, and
    // the next save would then drop all the others.
    if (document.toText().size() > static_cast<std::size_t>(kPointFileLimit))
        return failWith(failure, PointSaveFailure::TooLarge);
    if (!document.saveToFile(path))
        return failWith(failure, PointSaveFailure::WriteFailed);
    // Reached only after a successful write; a refusal above returns without this call.
    SaveFileManager::onSaveFileWritten();
    return failWith(failure, PointSaveFailure::None);
}

}  // namespace

bool saveAttributePoints(const AttributePoints& points, std::int32_t characterIndex, PointSaveFailure* failure)
{
    const std::string path = attributePointFilePath();
    INIReader document;
    if (File::exists(path)) {
        // The other characters' sections must survive: a file that cannot
        // be read whole is left alone rather than replaced.
        bool empty = false;
        std::optional<INIReader> existing = readPointFile(path, empty);
        if (!existing)
            return failWith(failure, PointSaveFailure::ExistingUnusable);
        // The document now carries the sections of all characters in the file, and
        // writePointSection changes just one of them before writing the whole back.
        document = std::move(*existing);
    }
    return writePointSection(document, path, points, characterIndex, failure);
}

// Starts from an empty document, so other characters' sections are dropped. The player's save
// therefore calls it only after saveAttributePoints reported ExistingUnusable and a copy of the
// old file was attempted.
bool replaceAttributePoints(const AttributePoints& points, std::int32_t characterIndex, PointSaveFailure* failure)
{
    INIReader document;
    return writePointSection(document, attributePointFilePath(), points, characterIndex, failure);
}
