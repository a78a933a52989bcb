// Object list files: the exact read of bytes handed in, the standard and
// compatible reads by name, the preflight and the writer.
#include "actors/ObjectManager.h"
#include "actors/lists/ListFileCommon.h"
#include "actors/lists/PreparedObjectList.h"
#include "actors/objects/Object.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

#include <memory>
#include <string>

namespace {

constexpr std::string_view kObjectSectionPrefix = "OBJ";

// The list file by name: the save folder first, then the pack's base save.
bool readObjectListFile(const std::string& fileName, FileBuffer& buffer, std::string& usedPath)
{
    // The size is not passed on; callers read the buffer as C text and learn from usedPath which
    // file was taken.
    std::int32_t size = 0;
    return SaveFileManager::readSaveFile(fileName, buffer, size, &usedPath, ListFiles::kReadLimit);
}

}  // namespace

// The strict read of bytes: it needs acceptable bytes, parsable text, a valid count and a section
// for each number below it. The result is filled only after the last check, so a failure leaves it
// reset.
bool ObjectManager::parseExactObjectList(const std::string& path, std::string_view bytes, PreparedObjectList& out)
{
    out.reset();
    if (!ListFiles::acceptableBytes(path, bytes))
        return false;
    // Copied because the view need not end in a NUL, which the parser's C text does.
    const std::string text(bytes);
    auto document = std::make_shared<INIReader>(INIReader::fromText(text.c_str()));
    if (document->parseError() != 0) {
        logMessage("ObjectManager: invalid exact object list %s\n", path.c_str());
        return false;
    }
    std::int32_t count = 0;
    if (!ListFiles::readCount(*document, count)) {
        logMessage("ObjectManager: invalid exact object count in %s\n", path.c_str());
        return false;
    }
    const std::int32_t found = ListFiles::contiguousSections(*document, kObjectSectionPrefix, count);
    // With a count of 4 and the sections 000, 001 and 003, `found` is 2, and OBJ002 is reported as
    // missing.
    if (found < count) {
        const std::string missing = ListFiles::sectionName(kObjectSectionPrefix, found);
        logMessage("ObjectManager: missing section %s in exact object list %s\n", missing.c_str(), path.c_str());
        return false;
    }
    out.reader_ = std::move(document);
    out.count_ = count;
    return true;
}

// Reads the file and passes the text on under the path that was used, so later messages name the
// real file. `compatible` decides how strict the parse is.
bool ObjectManager::parseCompatibleObjectList(const std::string& fileName, PreparedObjectList& out, bool compatible)
{
    out.reset();
    FileBuffer buffer;
    std::string usedPath;
    if (!readObjectListFile(fileName, buffer, usedPath)) {
        logMessage("ObjectManager: unable to read object list %s\n", fileName.c_str());
        return false;
    }
    return parseObjectListText(usedPath, buffer.get(), out, compatible);
}

// Shared by the standard and the compatible read. The standard one fails on bad text, a bad count
// or a gap; the compatible one loads the sections up to the first gap and records in
// countMismatch_ that the file did not keep its word.
bool ObjectManager::parseObjectListText(const std::string& path, const char* text, PreparedObjectList& out,
                                        bool compatible)
{
    out.reset();
    auto document = std::make_shared<INIReader>(INIReader::fromText(text));
    if (document->parseError() != 0) {
        if (!compatible) {
            logMessage("ObjectManager: invalid object list %s\n", path.c_str());
            return false;
        }
        logMessage("ObjectManager: compatible object list %s has invalid or empty INI content; loading an empty "
                   "list\n",
                   path.c_str());
        // The reader is set even for an empty result, since the commit refuses a prepared list
        // without one; the count keeps its reset value.
        out.reader_ = std::move(document);
        out.countMismatch_ = true;
        return true;
    }
    std::int32_t count = 0;
    const bool countValid = ListFiles::readCount(*document, count);
    if (!countValid && !compatible) {
        logMessage("ObjectManager: invalid object count in %s\n", path.c_str());
        return false;
    }
    // An unusable count gets this far only in a compatible read, which then looks for up to 4096
    // sections. A valid count caps the scan, so sections beyond it are ignored.
    const std::int32_t limit = countValid ? count : ListFiles::kMaxSections;
    const std::int32_t found = ListFiles::contiguousSections(*document, kObjectSectionPrefix, limit);
    if (found < limit && !compatible) {
        const std::string missing = ListFiles::sectionName(kObjectSectionPrefix, found);
        logMessage("ObjectManager: missing section %s in %s\n", missing.c_str(), path.c_str());
        return false;
    }
    // Comparing the numbers is not enough: an unusable count stays 0 and would seem to match a
    // file without sections. Only a compatible read can arrive here with a mismatch.
    const bool mismatch = !countValid || found != count;
    if (mismatch)
        logMessage("ObjectManager: compatible object list %s loads %d contiguous sections\n", path.c_str(), found);
    out.reader_ = std::move(document);
    out.count_ = found;
    out.countMismatch_ = mismatch;
    return true;
}

// Makes the checks of a standard read without preparing a list, so a bad file can be found before
// anything is changed.
bool ObjectManager::preflightObjectList(const std::string& fileName)
{
    FileBuffer buffer;
    std::string usedPath;
    if (!readObjectListFile(fileName, buffer, usedPath)) {
        logMessage("ObjectManager: object preflight read failed %s\n", fileName.c_str());
        return false;
    }
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0) {
        logMessage("ObjectManager: object preflight parse failed %s\n", usedPath.c_str());
        return false;
    }
    std::int32_t count = 0;
    // The count is read first, as the scan uses it for its limit; && keeps that order. Equality
    // means that no declared section is missing.
    return ListFiles::readCount(document, count) &&
           ListFiles::contiguousSections(document, kObjectSectionPrefix, count) == count;
}

bool ObjectManager::saveObjectList(const std::string& fileName)
{
    // An empty name asks for no file and counts as success.
    if (fileName.empty())
        return true;
    INIReader document;
    const LiveWorld* world = LiveWorld::current();
    document.setString("Head", "Map", world ? world->currentMapName() : std::string());
    // All listed objects are written, so the list size is the count and each index is its section
    // number, which leaves no gap for a reader to stop at.
    document.setInteger("Head", "Count", static_cast<std::int64_t>(objects_.size()));
    for (std::size_t i = 0; i < objects_.size(); ++i)
        objects_[i]->saveSection(&document, ListFiles::sectionName(kObjectSectionPrefix, static_cast<std::int32_t>(i)));
    // The name is appended directly, with no separator added here.
    const std::string path = SaveFileManager::currentSaveRoot() + fileName;
    const bool written = document.saveToFile(path);
    // Reported only after a successful write; a failed one just returns false.
    if (written)
        SaveFileManager::onSaveFileWritten();
    return written;
}
