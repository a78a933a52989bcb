/*
 * Stores a queue of waiting scripts in one INI section and reads it back from either of two forms.
 * Writing clears the section, numbers the accepted entries without gaps and records their total.
 * Reading picks the form by the presence of "Count": the counted form is taken as stored, while
 * the older one is sorted by number, split into path and delay, and passed through
 * normalizeScriptPath.
 */
#include "save/gameini/ParallelScriptState.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/text/StrictIntegers.h"
#include "platform/text/StringUtils.h"
#include "save/gameini/GameIniValues.h"

#include <algorithm>
#include <bitset>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kParallelSection = "ParallelScript";

bool hasControlByte(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and count as control bytes.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The number of an older entry's key: digits only, at most 1023.
bool olderEntryNumber(std::string_view key, std::size_t& number)
{
    if (key.empty())
        return false;
    std::size_t value = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        // Checked after each digit, so the value never exceeds 10239 and cannot overflow however
        // long the key is. Leading zeros are accepted: "07" is 7.
        if (value >= ParallelScriptState::kMaxEntries)
            return false;
    }
    number = value;
    return true;
}

// "path[:delay]" of an older entry; an unreadable delay is 0.
ParallelScriptEntry olderEntry(std::string_view value)
{
    ParallelScriptEntry entry;
    // Split at the last colon, so "a:b.txt:500" gives the script "a:b.txt" and a delay of 500.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos) {
        entry.script = value;
        return entry;
    }
    entry.script = value.substr(0, colon);
    if (!parseUnsignedStrict(value.substr(colon + 1), entry.delayMs))
        entry.delayMs = 0;
    return entry;
}

std::vector<ParallelScriptEntry> readCountedEntries(const INIReader& document)
{
    std::vector<ParallelScriptEntry> entries;
    std::int64_t count = 0;
    if (!parseSignedStrict(document.getString(kParallelSection, "Count", ""), count) || count < 0 ||
        count > static_cast<std::int64_t>(ParallelScriptState::kMaxEntries))
        return entries;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        ParallelScriptEntry entry;
        entry.script = document.getString(kParallelSection, indexedKey("Script", i), "");
        // A gap does not end the list; the indexes after it are still read.
        if (entry.script.empty())
            continue;
        entry.map = document.getString(kParallelSection, indexedKey("Map", i), "");
        entry.delayMs = readUnsignedValue(document, kParallelSection, indexedKey("Delay", i));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ParallelScriptEntry> readOlderEntries(const INIReader& document)
{
    // Keys come in byte order, so of "07" and "7" the first one counts.
    std::vector<std::pair<std::size_t, std::string_view>> numbered;
    // olderEntryNumber keeps the number below the bitset's size, which test and set need. A number
    // is taken even when its value is empty, so an empty "07" still shuts out "7".
    std::bitset<ParallelScriptState::kMaxEntries> taken;
    const IniSectionView section = document.section(kParallelSection);
    for (const auto& [key, value] : section) {
        std::size_t number = 0;
        if (!olderEntryNumber(key, number) || taken.test(number))
            continue;
        taken.set(number);
        numbered.emplace_back(number, value);
    }
    // Byte order puts "10" before "2"; sorting by number restores the queue's order. The numbers
    // are unique, so ties cannot arise.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<ParallelScriptEntry> entries;
    for (const auto& [number, value] : numbered) {
        if (value.empty())
            continue;
        ParallelScriptEntry entry = olderEntry(value);
        normalizeScriptPath(entry);
        // Tested again because normalising can use up the whole path: "script/common/" alone
        // leaves an empty script.
        if (!entry.script.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

void ParallelScriptState::write(INIReader& document, const std::vector<ParallelScriptEntry>& entries)
{
    removeSectionKeys(document, kParallelSection);
    std::size_t written = 0;
    bool refused = false;
    for (const ParallelScriptEntry& entry : entries) {
        if (written == kMaxEntries)
            break;
        if (entry.script.empty())
            continue;
        if (hasControlByte(entry.script) || hasControlByte(entry.map)) {
            refused = true;
            continue;
        }
        // Indexed by the entries written, not by the position in the input: when the second of
        // three is refused, the third becomes "Script1".
        document.setString(kParallelSection, indexedKey("Script", written), entry.script);
        document.setString(kParallelSection, indexedKey("Map", written), entry.map);
        document.setUnsigned(kParallelSection, indexedKey("Delay", written), entry.delayMs);
        ++written;
    }
    // Written even when it is 0, because its presence is what tells read that the section has the
    // newer form.
    document.setInteger(kParallelSection, "Count", static_cast<std::int64_t>(written));
    if (refused)
        logMessage("GameManager: parallel script entry with control characters not saved\n");
}

std::vector<ParallelScriptEntry> ParallelScriptState::read(const INIReader& document)
{
    // Presence alone decides. A "Count" with an unusable value gives an empty list and does not
    // fall back to the numbered keys.
    if (document.hasValue(kParallelSection, "Count"))
        return readCountedEntries(document);
    return readOlderEntries(document);
}

void normalizeScriptPath(ParallelScriptEntry& entry)
{
    if (!entry.map.empty())
        return;
    std::string& script = entry.script;
    std::replace(script.begin(), script.end(), '\\', '/');
    while (script.starts_with("./"))
        script.erase(0, 2);

    // Matched on a lower-cased copy, cut on the script itself.
    std::string lower = toLowerCopy(script);
    const std::size_t last = lower.rfind("script/");
    if (last != std::string::npos) {
        // Both strings are cut alike, so that they stay aligned and a prefix matched on the copy
        // has the same length in the script.
        script.erase(0, last);
        lower.erase(0, last);
    }

    constexpr std::string_view mapPrefix = "script/map/";
    if (lower.starts_with(mapPrefix)) {
        // "Script/Map/Town/a.txt" has its next slash at 15, after the 11 characters of the prefix,
        // which gives the map "Town" and the script "a.txt". Without a further slash, as in
        // "script/map/a.txt", there is no map to take and the path stays whole.
        const std::size_t slash = script.find('/', mapPrefix.size());
        if (slash == std::string::npos)
            return;
        entry.map = script.substr(mapPrefix.size(), slash - mapPrefix.size());
        script.erase(0, slash + 1);
        return;
    }
    // "Script\Goods\x.txt" ends up as "x.txt". A path with neither prefix keeps what the steps
    // above left of it.
    for (const std::string_view prefix : {std::string_view("script/common/"), std::string_view("script/goods/")}) {
        if (lower.starts_with(prefix)) {
            script.erase(0, prefix.size());
            return;
        }
    }
}
