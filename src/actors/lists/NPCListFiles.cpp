// Character list files: the reads (exact from bytes, standard and
// compatible from files), the preflight and the writer.
#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "actors/lists/PreparedNpcList.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

#include <memory>
#include <string>

namespace {

constexpr std::string_view kNpcSectionPrefix = "NPC";

// usedPath receives the path that was actually read, which can differ from fileName. The size is
// dropped because the callers read the buffer as C text.
bool readNpcListFile(const std::string& fileName, FileBuffer& buffer, std::string& usedPath)
{
    std::int32_t size = 0;
    return SaveFileManager::readSaveFile(fileName, buffer, size, &usedPath, ListFiles::kReadLimit);
}

// The scan of a compatible read: the sections before the first gap, up to
// the declared count (4096 when the count is unusable).
void scanCompatible(const INIReader& document, bool countValid, std::int32_t count, PreparedNpcList& out)
{
    // With a count of 5 and the sections 000, 001, 002 and 004, three are loaded and the mismatch
    // is noted. Sections beyond a valid count are not looked at: a count of 2 with five sections
    // loads two and is no mismatch.
    const std::int32_t limit = countValid ? count : ListFiles::kMaxSections;
    const std::int32_t found = ListFiles::contiguousSections(document, kNpcSectionPrefix, limit);
    out.sectionCount = found;
    if (countValid && found == count)
        return;
    const std::string declared = countValid ? std::to_string(count) + " NPCs" : std::string("an invalid count");
    logMessage("NPCManager: compatible NPC list %s declares %s; loading %d contiguous sections",
               out.sourceName.c_str(), declared.c_str(), found);
    out.countMismatch = true;
}

}  // namespace

// Turns text into a prepared list in one of three ways. Exact and standard reads differ in their
// messages and in when partners are refreshed; both need parsable text, a valid count and each
// declared section. A compatible read accepts faults in all three and flags them in countMismatch.
bool NPCManager::parseNpcList(const char* text, const std::string& sourceName, bool exact, bool compatible,
                              PreparedNpcList& out)
{
    out = PreparedNpcList{};
    if (!text)
        return false;
    auto document = std::make_shared<INIReader>(INIReader::fromText(text));
    if (document->parseError() != 0) {
        // Text that does not parse still counts as a success here, with the section count left at
        // its default. The reader is handed over all the same, because the commit refuses a list
        // without one.
        if (compatible) {
            logMessage("NPCManager: compatible NPC list %s has invalid or empty INI content; loading an empty list",
                       sourceName.c_str());
            out.reader = std::move(document);
            out.countMismatch = true;
            out.sourceName = sourceName;
            return true;
        }
        logMessage(exact ? "NPCManager: invalid exact NPC list %s" : "NPCManager: invalid NPC list %s",
                   sourceName.c_str());
        return false;
    }
    std::int32_t count = 0;
    const bool countValid = ListFiles::readCount(*document, count);
    if (!countValid && !compatible) {
        logMessage(exact ? "NPCManager: invalid exact NPC count in %s" : "NPCManager: invalid NPC count in %s",
                   sourceName.c_str());
        return false;
    }
    out.sourceName = sourceName;
    if (compatible) {
        scanCompatible(*document, countValid, count, out);
    } else {
        // The scan stops at the count, so fewer found means a gap, and `found` is then the index
        // of the first missing section.
        const std::int32_t found = ListFiles::contiguousSections(*document, kNpcSectionPrefix, count);
        if (found < count) {
            const std::string missing = ListFiles::sectionName(kNpcSectionPrefix, found);
            if (exact)
                logMessage("NPCManager: missing section %s in exact NPC list %s", missing.c_str(), sourceName.c_str());
            else
                logMessage("NPCManager: missing section %s in %s", missing.c_str(), sourceName.c_str());
            // The source name was already set, so the half-filled result is wiped before the
            // failure is reported.
            out = PreparedNpcList{};
            return false;
        }
        out.sectionCount = count;
    }
    // For a file, sourceName is the path it was read from, so this tells a list taken from the
    // base save folder from one found elsewhere under the same name. Lists handed in as bytes are
    // always refreshed.
    out.refreshPartners = exact || sourceName.starts_with(SaveFileManager::baseSaveFolder);
    out.reader = std::move(document);
    return true;
}

bool NPCManager::prepareNpcListFromFile(const std::string& fileName, PreparedNpcList& out, bool compatible)
{
    out = PreparedNpcList{};
    FileBuffer buffer;
    std::string usedPath;
    if (!readNpcListFile(fileName, buffer, usedPath)) {
        logMessage("NPCManager: NPC list missing %s", fileName.c_str());
        return false;
    }
    return parseNpcList(buffer.get(), usedPath, false, compatible, out);
}

bool NPCManager::prepareNpcListFromBytes(const std::string& sourceName, std::string_view bytes, PreparedNpcList& out)
{
    out = PreparedNpcList{};
    if (!ListFiles::acceptableBytes(sourceName, bytes))
        return false;
    // The view need not end in a NUL, so the bytes are copied into a string whose c_str() does.
    const std::string text(bytes);
    return parseNpcList(text.c_str(), sourceName, true, false, out);
}

// Asks whether a standard read would accept the file, without preparing a list or touching the
// live one.
bool NPCManager::preflightNpcList(const std::string& fileName)
{
    FileBuffer buffer;
    std::string usedPath;
    if (!readNpcListFile(fileName, buffer, usedPath)) {
        logMessage("NPCManager: NPC preflight read failed %s", fileName.c_str());
        return false;
    }
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0) {
        logMessage("NPCManager: NPC preflight parse failed %s", usedPath.c_str());
        return false;
    }
    std::int32_t count = 0;
    // readCount has to come first because it fills the limit of the scan; && keeps that order. A
    // valid count of 0 passes with no sections.
    return ListFiles::readCount(document, count) &&
           ListFiles::contiguousSections(document, kNpcSectionPrefix, count) == count;
}

bool NPCManager::saveNpcList(const std::string& fileName)
{
    // No name means there is nothing to write, which counts as success.
    if (fileName.empty())
        return true;
    INIReader document;
    // Each character's keys come in the writer's fixed order, not in key
    // order: batched, each section is stored in one pass.
    const INIReader::BatchScope batch(document);
    const LiveWorld* world = LiveWorld::current();
    document.setString("Head", "Map", world ? world->currentMapName() : std::string());
    std::int32_t saved = 0;
    for (const std::shared_ptr<NPC>& npc : npcs_) {
        if (!npc || npc->isSummoned || npc->Kind == NPCKind::Player || npc->Kind == NPCKind::Partner)
            continue;
        // The number moves on only for characters that are written, so the sections have no gap,
        // at which a reader would stop. If the second of three is a partner, the other two become
        // NPC000 and NPC001.
        const std::string section = ListFiles::sectionName(kNpcSectionPrefix, saved++);
        npc->saveToIni(document, section);
        // A character in mid-jump is kept where it lands.
        const TileCoord tile = npc->currentOrJumpTargetTile();
        // Written after saveToIni, so these two values are the ones that stand in the section.
        document.setInteger(section, "MapX", tile.x);
        document.setInteger(section, "MapY", tile.y);
    }
    // The count is known only now that the skipped characters are left out; npcs_.size() could be
    // too high and make a standard read fail.
    document.setInteger("Head", "Count", saved);
    const std::string path = SaveFileManager::currentSaveRoot() + fileName;
    const bool written = document.saveToFile(path);
    if (written)
        SaveFileManager::onSaveFileWritten();
    return written;
}
