// The magic list file of a save, "magic<character index>.ini" in the current
// save folder: [Head] names the current magic, the numbered sections hold
// the visible slots (slot index + 1) and the hidden ones (above the
// layout's hide start), and "ReplacementList<k>" with "ReplacementList<k>:<j>"
// the remembered replacement lists. The reader fills a fresh manager and
// installs it only when the whole file was acceptable, so a damaged file
// never touches the list in use.
#include "magic/manager/MagicManager.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr std::string_view kHead = "Head";
constexpr std::string_view kReplacementSectionPrefix = "replacementlist";
// Far beyond any real list; a larger file is not a list of ours.
constexpr std::int32_t kListFileLimit = 16 * 1024 * 1024;

std::int32_t clampedKey(const INIReader& reader, std::string_view section, std::string_view key,
                        std::int64_t fallback, std::int64_t low, std::int64_t high)
{
    return static_cast<std::int32_t>(std::clamp(reader.getInteger(section, key, fallback), low, high));
}

void writeSlots(INIReader& writer, const std::string& prefix, const MagicSlotList& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].isUsable())
            MagicManager::writeMagicSlotSection(writer, prefix + std::to_string(i + 1), list[i]);
    }
}

}  // namespace

std::string MagicManager::listFileName(std::int32_t characterIndex)
{
    return characterIndex < 0 ? "magic.ini" : "magic" + std::to_string(characterIndex) + ".ini";
}

void MagicManager::writeMagicSlotSection(INIReader& writer, std::string_view section, const MagicSlot& slot)
{
    writer.setString(section, "IniFile", slot.IniFile);          // the magic file below "ini\magic\"
    writer.setInteger(section, "Level", slot.Level);              // 1..10
    writer.setInteger(section, "Exp", slot.Exp);                  // experience gathered
    writer.setInteger(section, "HideCount", slot.HideCount);      // sources keeping it visible
    writer.setInteger(section, "LastIndexWhenHide", slot.LastIndexWhenHide);  // where it was when hidden
}

bool MagicManager::readMagicSlotSection(const INIReader& reader, std::string_view section, MagicSlot& slot,
                                        bool visible)
{
    slot.clear();
    slot.IniFile = reader.getString(section, "IniFile", "");
    if (slot.IniFile.empty())
        return false;
    slot.Level = clampedKey(reader, section, "Level", 1, 1, 10);
    slot.Exp = clampedKey(reader, section, "Exp", 0, 0, INT32_MAX);
    // A hidden entry has no source keeping it visible, whatever the file says.
    slot.HideCount = visible ? clampedKey(reader, section, "HideCount", 1, 1, INT32_MAX) : 0;
    slot.LastIndexWhenHide = clampedKey(reader, section, "LastIndexWhenHide", 0, 0, INT32_MAX);
    slot.magic = makeSlotMagic(slot.IniFile, "save data");
    if (!slot.magic) {
        slot.clear();
        return false;
    }
    return true;
}

// ---- Writing ----

bool MagicManager::saveList(std::int32_t characterIndex)
{
    INIReader writer(INIReader::lowerCaseKeys);
    writer.setInteger(kHead, "Count", 0);

    // While a replacement runs, the own list is saved with the magic at the
    // bottom index that is current in the replacement.
    const MagicSlotList& own = primaryList();
    const std::int32_t current = indexOfMagic(activeSlots, currentMagic);
    const bool ownCurrent = current >= 0 && isBottomIndex(current) && static_cast<std::size_t>(current) < own.size() &&
                            own[static_cast<std::size_t>(current)].isUsable();
    writer.setString(kHead, "CurrentUseMagicFile", ownCurrent ? own[static_cast<std::size_t>(current)].IniFile : "");
    writer.setInteger(kHead, "CurrentUseMagicIndex", ownCurrent ? current + 1 : 0);

    writeSlots(writer, "", own);
    const auto visibleCount = std::count_if(own.begin(), own.end(), [](const MagicSlot& s) { return s.isUsable(); });
    for (std::size_t i = 0; i < hiddenSlots.size(); ++i) {
        const std::int64_t number = static_cast<std::int64_t>(hideStartIndex()) + 1 + static_cast<std::int64_t>(i);
        // The layout check keeps the numbering within range; a section
        // number that would wrap is never written.
        if (hiddenSlots[i].isUsable() && number >= 1 && number <= INT32_MAX)
            writeMagicSlotSection(writer, std::to_string(number), hiddenSlots[i]);
    }
    std::int32_t k = 0;
    for (const auto& [key, list] : replacementLists) {
        const std::string section = "ReplacementList" + std::to_string(++k);
        writer.setString(section, "Key", key);
        writeSlots(writer, section + ":", replacementActive && key == replacementKey ? activeSlots : list);
    }
    writer.setInteger(kHead, "Count", visibleCount);

    const std::string path = SaveFileManager::currentSaveRoot() + listFileName(characterIndex);
    const bool written = writer.saveToFile(path);
    if (written)
        SaveFileManager::onSaveFileWritten();
    return written;
}

// ---- Reading ----

namespace {

// A whole decimal number from 1 to 2147483647, digits only.
bool parseSectionNumber(std::string_view text, std::int32_t& number)
{
    if (text.empty())
        return false;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return false;
    }
    if (value < 1)
        return false;
    number = static_cast<std::int32_t>(value);
    return true;
}

void readReplacementList(MagicManager& into, const INIReader& reader, const std::string& section)
{
    const std::string key = reader.getString(section, "Key", "");
    if (key.empty()) {
        logMessage("MagicManager: skip replacement list without a key %s\n", section.c_str());
        return;
    }
    MagicSlotList& list = into.replacementLists[key];
    list.resize(into.activeSlots.size());
    for (std::size_t j = 1; j <= list.size(); ++j) {
        const std::string slotSection = section + ":" + std::to_string(j);
        if (reader.hasSection(slotSection))
            into.readMagicSlotSection(reader, slotSection, list[j - 1], true);
    }
}

// Reads the sections of a parsed list into a fresh manager.
void readSections(MagicManager& into, const INIReader& reader)
{
    const std::int64_t hideStart = into.hideStartIndex();
    for (const std::string& section : reader.getSections()) {
        std::int32_t number = 0;
        if (section.starts_with(kReplacementSectionPrefix) &&
            parseSectionNumber(std::string_view(section).substr(kReplacementSectionPrefix.size()), number)) {
            readReplacementList(into, reader, section);
            continue;
        }
        if (!parseSectionNumber(section, number))
            continue;
        if (number >= hideStart) {
            const std::int64_t entry = std::max<std::int64_t>(number - hideStart - 1, 0);
            if (entry < static_cast<std::int64_t>(into.hiddenSlots.size()))
                into.readMagicSlotSection(reader, section, into.hiddenSlots[static_cast<std::size_t>(entry)], false);
        } else if (number <= into.slotCount()) {
            into.readMagicSlotSection(reader, section, into.activeSlots[static_cast<std::size_t>(number - 1)], true);
        }
    }
}

// The bottom slot that was current: by its stored index, or by its file
// when the index is absent or out of range; 0 stored means none.
void selectStoredCurrent(MagicManager& into, const INIReader& reader)
{
    const std::int64_t stored = reader.getInteger(kHead, "CurrentUseMagicIndex", -1);
    std::int32_t index = -1;
    if (stored >= 0 && stored <= into.slotCount())
        index = static_cast<std::int32_t>(stored - 1);
    else
        index = MagicManager::indexOfFile(into.activeSlots, reader.getString(kHead, "CurrentUseMagicFile", ""));
    if (index >= 0 && into.isBottomIndex(index) && into.isUsableSlot(index))
        into.selectBottomMagic(index);
}

// The live manager takes the loaded lists and rules; no replacement is
// active afterwards and the cache starts empty.
void install(MagicManager& live, MagicManager& loaded, std::int32_t characterIndex)
{
    live.reset();
    live.activeSlots = std::move(loaded.activeSlots);
    live.hiddenSlots = std::move(loaded.hiddenSlots);
    live.replacementLists = std::move(loaded.replacementLists);
    live.currentMagic = std::move(loaded.currentMagic);
    live.hitMagicExp = loaded.hitMagicExp;
    live.xiuLianMagicExp = loaded.xiuLianMagicExp;
    live.useMagicExp = loaded.useMagicExp;
    live.experienceRulesLoaded = loaded.experienceRulesLoaded;
    live.reloadSkillTree(characterIndex);
}

bool hasZeroByte(const FileBuffer& buffer, std::int32_t size)
{
    return std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr;
}

}  // namespace

bool MagicManager::loadList(std::int32_t characterIndex, std::string* error)
{
    if (error)
        error->clear();
    const std::string shortName = listFileName(characterIndex);
    const std::string path = SaveFileManager::currentSaveRoot() + shortName;
    const auto fail = [&](const char* reason) {
        if (error)
            *error = reason + shortName;
        return false;
    };

    if (!File::exists(path)) {
        MagicManager empty;
        install(*this, empty, characterIndex);
        return true;
    }
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kListFileLimit) || !buffer || size <= 0 ||
        hasZeroByte(buffer, size))
        return fail("武功数据文件无法读取或格式错误：");
    const INIReader reader = INIReader::fromText(buffer.get(), INIReader::lowerCaseKeys);
    buffer.reset();
    if (reader.parseError() != 0)
        return fail("武功数据文件无法读取或格式错误：");

    if (!reader.hasSection(kHead))
        return fail("武功数据缺少 [Head]：");
    // Count only marks a complete head; the sections themselves are read.
    if (reader.getInteger(kHead, "Count", -1) < 0)
        return fail("武功数据数量无效：");
    MagicManager loaded;
    readSections(loaded, reader);
    selectStoredCurrent(loaded, reader);
    install(*this, loaded, characterIndex);
    return true;
}
