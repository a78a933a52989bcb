/*
 * Reads the catalog's INI files under a per-file cap and a byte budget shared by the reads of one
 * phase. readCatalogFile normalizes the name, derives the limit, reads through the adapter or from
 * disk, charges the budget, replaces lines that contain a NUL and accepts only text that parses;
 * readManifest builds a profile from the result. The builder's readFileKeys and iniBytesRead carry
 * the budget from call to call and must change together. Failures come back as a status, without a
 * diagnostic from here.
 */
#include "CatalogFileRead.h"

#include "CatalogText.h"
#include "ResourceCatalogBuilder.h"
#include "ResourceCatalogLimits.h"
#include "platform/files/reading/RootedResourceReader.h"
#include "platform/ini/IniDocument.h"
#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <limits>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNulCommentLine = "; catalog ignored a line containing an embedded NUL\n";
constexpr std::string_view kNulSectionLine = "[catalog-invalid-embedded-nul]\n";

// A damaged section line must stay a section line, or the keys after it would fall into the
// section before. "[Game]" followed by a NUL keeps "[Game]", "[Ga" cut off by a NUL becomes the
// placeholder section, and a damaged key line becomes a comment.
std::string nulLineReplacement(std::string_view line)
{
    const std::string before = catalogTrim(line.substr(0, line.find('\0')));
    if (before.empty() || before.front() != '[')
        return std::string(kNulCommentLine);
    const size_t close = before.find(']');
    // The bracket opens at 0, so a close at 1 means "[]", a section without a name.
    if (close == std::string::npos || close < 2)
        return std::string(kNulSectionLine);
    return before.substr(0, close + 1) + "\n";
}

// The directory as "/"-separated text ending in exactly one "/".
std::string directoryKey(const fs::path& directory)
{
    // Only trailing slashes are evened out: "packs" and "packs//" both give "packs/". This keeps
    // one directory from producing two read keys.
    std::string key = directory.generic_string();
    while (!key.empty() && key.back() == '/')
        key.pop_back();
    return key + '/';
}

// What both ways of reading are reduced to. tooLarge is kept apart from the status because only
// readCatalogFile knows whether the cap or the remaining budget set the limit.
struct RawRead {
    CatalogReadStatus status = CatalogReadStatus::Unreadable;
    bool tooLarge = false;
    std::string bytes;
};

RawRead readThroughAdapter(const ResourceCatalogFileAccess& access, const fs::path& directory,
                           const std::string& name, uint64_t limit)
{
    CatalogFileBytes read = access.readFile(directory, name, limit);
    switch (read.status) {
    case CatalogFileReadStatus::Read:
        return {CatalogReadStatus::Ok, false, std::move(read.bytes)};
    case CatalogFileReadStatus::NotFound:
        return {CatalogReadStatus::NotFound, false, {}};
    case CatalogFileReadStatus::InvalidName:
        return {CatalogReadStatus::InvalidName, false, {}};
    case CatalogFileReadStatus::TooLarge:
        return {CatalogReadStatus::Unreadable, true, {}};
    default:
        return {CatalogReadStatus::Unreadable, false, {}};
    }
}

RawRead readFromDisk(const fs::path& directory, const std::string& name, uint64_t limit)
{
    RootedResourceReader::ReadResult read = RootedResourceReader::readFileAtPath(directory, name, limit);
    switch (read.status) {
    case ReaderStatus::Ok:
        return {CatalogReadStatus::Ok, false, std::string(read.data.begin(), read.data.end())};
    // A refused link is reported like an invalid name, not as a missing file.
    case ReaderStatus::InvalidPath:
    case ReaderStatus::LinkRefused:
        return {CatalogReadStatus::InvalidName, false, {}};
    case ReaderStatus::NotFound:
        return {CatalogReadStatus::NotFound, false, {}};
    case ReaderStatus::TooLarge:
        return {CatalogReadStatus::Unreadable, true, {}};
    default:
        return {CatalogReadStatus::Unreadable, false, {}};
    }
}

}  // namespace

std::string dropNulLines(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        // The line feed stays with its line, so undamaged lines are copied byte for byte,
        // including a last line without one.
        const size_t lineFeed = text.find('\n', start);
        const size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        const std::string_view line = text.substr(start, end - start);
        if (line.find('\0') == std::string_view::npos)
            result += line;
        else
            result += nulLineReplacement(line);
        start = end;
    }
    return result;
}

CatalogReadResult ResourceCatalogBuilder::readCatalogFile(const fs::path& directory, const std::string& fileName)
{
    CatalogReadResult result;
    // The lower-cased name serves both the read and the key, so "Game.ini" and "game.ini" are
    // charged as one file.
    const NormalizedRelativePath name = normalizeRelativeResourcePathLower(fileName);
    if (name.status != RelativePathStatus::Ok) {
        result.status = CatalogReadStatus::InvalidName;
        return result;
    }

    // A file is counted once per phase: a second read of it (a later stage
    // asking again) gets the plain per-file cap and costs nothing.
    std::string readKey = directoryKey(directory) + name.path;
    const bool newKey = !readFileKeys.contains(readKey);
    uint64_t limit = kCatalogFileByteLimit;
    // Testing for a used-up budget first keeps the unsigned subtraction from wrapping round. With
    // 100 bytes left and a larger cap the limit is 100; with nothing left it is 0, while files
    // already counted can still be read again.
    if (newKey)
        limit = iniBytesRead >= kCatalogPhaseByteBudget
                    ? 0
                    : std::min(kCatalogFileByteLimit, kCatalogPhaseByteBudget - iniBytesRead);

    RawRead raw = fileAccess ? readThroughAdapter(*fileAccess, directory, name.path, limit)
                             : readFromDisk(directory, name.path, limit);
    if (raw.tooLarge) {
        // Only a file that the remaining budget cut short is a budget matter;
        // one over the per-file cap is simply unreadable.
        result.status = newKey && limit < kCatalogFileByteLimit ? CatalogReadStatus::BudgetExceeded
                                                                : CatalogReadStatus::Unreadable;
        return result;
    }
    // A failed read leaves no key and costs nothing, so a later attempt counts as new.
    if (raw.status != CatalogReadStatus::Ok) {
        result.status = raw.status;
        return result;
    }
    if (raw.bytes.size() > limit) {
        // An adapter that ignored the limit: the same outcome as a reader
        // that kept to it.
        result.status = newKey && limit < kCatalogFileByteLimit ? CatalogReadStatus::BudgetExceeded
                                                                : CatalogReadStatus::Unreadable;
        return result;
    }

    // Charged before the content checks, so an empty or malformed file also uses budget, but only
    // once. The size is within the limit here, so the total cannot pass the budget.
    if (newKey) {
        readFileKeys.insert(std::move(readKey));
        iniBytesRead += raw.bytes.size();
    }
    if (raw.bytes.empty()) {
        result.status = CatalogReadStatus::InvalidContent;
        return result;
    }
    // Goes before the parse, so that one damaged line does not cost the whole file. The budget was
    // charged with the original size.
    if (raw.bytes.find('\0') != std::string::npos) {
        raw.bytes = dropNulLines(raw.bytes);
        result.sanitized = true;
    }
    // A trial parse only: the document is discarded and callers get the text.
    const IniDocument document(raw.bytes.data(), raw.bytes.size());
    if (document.parseResult != 0) {
        result.status = CatalogReadStatus::InvalidContent;
        return result;
    }
    result.status = CatalogReadStatus::Ok;
    result.text = std::move(raw.bytes);
    return result;
}

CatalogReadStatus ResourceCatalogBuilder::readManifest(const fs::path& directory, const std::string& fileName,
                                                       GameProfile& profile, bool& sanitized)
{
    const CatalogReadResult read = readCatalogFile(directory, fileName);
    // Passed on before the status is tested, so the caller learns of replaced lines even when the
    // file is then refused.
    sanitized = read.sanitized;
    if (read.status != CatalogReadStatus::Ok)
        return read.status;
    // The per-file cap keeps every catalog file far below the parser's
    // 32-bit length.
    static_assert(kCatalogFileByteLimit <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()));
    // A manifest that parses but has no id is refused as well. The profile then already holds
    // parsed values, so callers must go by the status.
    if (!profile.parse(read.text.data(), static_cast<int32_t>(read.text.size())) || !profile.hasId())
        return CatalogReadStatus::InvalidContent;
    profile.rootPath = directoryKey(directory);
    return CatalogReadStatus::Ok;
}
