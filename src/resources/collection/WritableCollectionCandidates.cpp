/*
 * Offers the pack folders of the writable collection to the catalog as supplemental candidates.
 * The folders are listed, sorted, cut to the limit and appended to the request, each with a key
 * built from its readable name and a hash of its full directory key. When listing fails part-way,
 * the failure is logged and the folders gathered so far are still offered.
 */
#include "WritableCollectionCandidates.h"

#include "DirectoryKeys.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/manager/ResourceManagerText.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bytes from 0x80 up are kept so that the multi-byte characters of a UTF-8 folder name survive
// whole.
bool keepsByte(unsigned char byte)
{
    return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

uint64_t fnv1a64(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
        // flip the upper hash bits as well, giving other keys than on platforms with unsigned
        // char.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string lowHalfHex(uint64_t hash)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    uint32_t low = static_cast<uint32_t>(hash);
    // Fills the text from the right, one hexadecimal digit per four bits; unused places keep their
    // '0', so a low half of 0x1a gives "0000001a".
    for (std::size_t i = 8; i-- > 0; low >>= 4)
        text[i] = kDigits[low & 0xF];
    return text;
}

// Lets a collection folder that does not exist yet pass without a log line; a status query that
// failed without a type counts the same.
bool isMissing(const fs::file_status& status)
{
    return status.type() == fs::file_type::not_found || status.type() == fs::file_type::none;
}

// A pack folder: a real directory, not hidden, whose manifest is not known
// to be missing. A manifest that cannot be looked at is offered all the
// same; the catalog reports it when it reads it.
bool isPackFolder(const fs::directory_entry& item)
{
    // symlink_status looks at the item itself, so a link to a pack folder is not offered.
    std::error_code error;
    const fs::file_status status = item.symlink_status(error);
    const std::string name = item.path().filename().generic_string();
    if (error || !fs::is_directory(status) || name.empty() || name.front() == '.')
        return false;
    const fs::file_status manifest = fs::symlink_status(item.path() / "game_profile.ini", error);
    return !(error && manifest.type() == fs::file_type::not_found);
}

// Folder keys of the pack folders below `root`, unsorted; logs and returns
// what it has when listing fails.
std::vector<std::string> listPackFolders(const std::string& root)
{
    std::vector<std::string> keys;
    try {
        std::error_code error;
        fs::directory_iterator it(root, error);
        if (error) {
            std::error_code statusError;
            if (!isMissing(fs::status(root, statusError)))
                logMessage("ResourceManager: resource directory %s exists but could not be iterated: %s\n",
                           root.c_str(), error.message().c_str());
            return keys;
        }
        for (const fs::directory_iterator end; it != end;) {
            if (isPackFolder(*it)) {
                std::string key = directoryKey(it->path().lexically_normal().generic_string());
                if (!key.empty())
                    keys.push_back(std::move(key));
            }
            it.increment(error);
            // The folders found before the failure stay in the list, since the caller works with a
            // partial result.
            if (error) {
                logMessage("ResourceManager: resource directory %s could not be completely iterated: %s\n",
                           root.c_str(), error.message().c_str());
                break;
            }
        }
    } catch (const std::exception& exception) {
        logMessage("ResourceManager: resource directory %s could not be iterated: %s\n", root.c_str(),
                   exception.what());
    }
    return keys;
}

}  // namespace

std::string writableCandidateName(std::string_view folderKey)
{
    std::string path(folderKey);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A directory key ends in a separator; left in place, it would make the last segment empty and
    // every folder would be named "entry".
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    const std::string_view folder =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);

    std::string name;
    for (const char c : folder) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (keepsByte(byte))
            name += c;
        else if (c == '.' || c == '/' || c == ':' || c == '\\')
            name += '_';
    }
    return name.empty() ? "entry" : name;
}

// The name part alone is not unique: "a b" and "ab" both give "ab". The hash runs over the whole
// key, including the bytes the name drops, and so tells such folders apart.
std::string writableCandidateStableKey(std::string_view folderKey)
{
    return "application:" + writableCandidateName(folderKey) + ":root:" +
           lowHalfHex(fnv1a64(asciiLowerCopy(folderKey)));
}

void ResourceManager::enumerateWritableCandidates(ResourceCatalogRequest& request) const
{
    // When the collection in use is the writable one itself, its folders are not offered a second
    // time as supplements.
    if (writableCollectionRoot_.empty() ||
        directoryKey(collectionRoot_) == directoryKey(writableCollectionRoot_))
        return;

    std::vector<std::string> folders = listPackFolders(writableCollectionRoot_);
    // Directory iteration has no defined order, so sorting before the cut makes the same folders
    // survive on each scan of an unchanged collection.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return lessCaseInsensitiveThenExact(a, b); });
    if (folders.size() > kWritableCandidateLimit) {
        // Logged before the resize because it reports the full count: with 1030 folders it says
        // 1024 of 1030, and the last 6 in sorted order are dropped.
        logMessage("ResourceManager: resource candidate limit reached under %s; keeping the first %zu of %zu sorted "
                   "directories\n",
                   writableCollectionRoot_.c_str(), kWritableCandidateLimit, folders.size());
        folders.resize(kWritableCandidateLimit);
    }

    for (const std::string& folder : folders) {
        SupplementalRootCandidate candidate;
        candidate.rootPath = fs::path(folder);
        candidate.stableKey = writableCandidateStableKey(folder);
        candidate.sourceKind = kWritableSourceKind;
        candidate.replacesPrimary = true;
        request.supplementalCandidates.push_back(std::move(candidate));
    }
    if (!folders.empty())
        logMessage("ResourceManager: enumerated %zu resource candidate(s) under %s\n", folders.size(),
                   writableCollectionRoot_.c_str());
}
