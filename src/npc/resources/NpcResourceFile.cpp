#include "npc/resources/NpcResourceFile.h"

#include "npc/records/NPCActionResource.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace ActionResourceIndex;

constexpr std::array<NpcResourceSection, 16> kSections{{
    {"stand", Stand},   {"stand1", Stand1},   {"walk", Walk},     {"run", Run},
    {"jump", Jump},     {"attack", Attack},   {"attack1", Attack1}, {"attack2", Attack2},
    {"magic", Magic},   {"hurt", Hurt},       {"death", Death},   {"sit", Sit},
    {"astand", FightStand}, {"awalk", FightWalk}, {"arun", FightRun}, {"ajump", FightJump},
}};

constexpr std::array<NpcResourceSection, 4> kFightSections{{
    {"FightStand", FightStand}, {"FightWalk", FightWalk}, {"FightRun", FightRun}, {"FightJump", FightJump},
}};

constexpr std::string_view kResourceFolder = "ini\\npcres\\";
constexpr std::string_view kCharacterFolder = "ini\\npc\\";

std::string trimmedLower(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return toLowerCopy(text.substr(first, last - first + 1));
}

// A section of a character list: "npc" and one or more digits, nothing else.
bool isNpcListSection(std::string_view name)
{
    return name.size() >= 4 && name.starts_with("npc")
           && std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One of the sixteen action sections; a fight section counts as the
// combat-stance section it stands for.
bool isStateSection(std::string_view name)
{
    const auto named = [name](const NpcResourceSection& section) { return name == toLowerCopy(section.name); };
    return std::any_of(kSections.begin(), kSections.end(), named)
           || std::any_of(kFightSections.begin(), kFightSections.end(), named);
}

bool isUsableKey(std::string_view key)
{
    const std::string name = trimmedLower(key);
    return name == "image" || name == "shade" || name == "sound";
}

// The whole file, or false when it is absent, empty or over the limit. The
// existence test first keeps a plain miss out of the log.
bool readWhole(const std::string& path, FileBuffer& buffer)
{
    std::int32_t size = 0;
    return File::exists(path) && File::readFileWithLimit(path, buffer, size, kNpcResourceFileLimit) && buffer
           && size > 0;
}

}  // namespace

std::span<const NpcResourceSection> npcResourceSections()
{
    return kSections;
}

std::span<const NpcResourceSection> npcResourceFightSections()
{
    return kFightSections;
}

bool hasActionResourceKey(const INIReader& document, std::string_view section)
{
    return document.hasValue(section, "image") || document.hasValue(section, "shade")
           || document.hasValue(section, "sound");
}

bool isNpcResourceIni(const INIReader& document)
{
    bool sawState = false;
    bool sawUsableKey = false;
    for (const std::string& section : document.getSections()) {
        const std::string name = trimmedLower(section);
        if (name == "head" || name == "init" || isNpcListSection(name))
            return false;
        if (!isStateSection(name))
            continue;
        sawState = true;
        const std::vector<std::string> keys = document.getKeys(section);
        sawUsableKey = sawUsableKey || std::any_of(keys.begin(), keys.end(), isUsableKey);
    }
    return sawState && sawUsableKey;
}

std::optional<INIReader> readNpcResourceDocument(std::string_view name)
{
    // The name comes from character files, scripts and magics: joined to a
    // folder it must stay a plain path inside the pack.
    if (name.empty() || !isNormalizedRelativeResourcePath(name))
        return std::nullopt;
    FileBuffer buffer;
    if (readWhole(std::string(kResourceFolder) + std::string(name), buffer))
        return INIReader::fromText(buffer.get());
    // Only a bare name may stand for a file beside the character files.
    if (name.find_first_of("\\/") != std::string_view::npos)
        return std::nullopt;
    if (!readWhole(std::string(kCharacterFolder) + std::string(name), buffer))
        return std::nullopt;
    INIReader document = INIReader::fromText(buffer.get());
    if (!isNpcResourceIni(document))
        return std::nullopt;
    return document;
}
