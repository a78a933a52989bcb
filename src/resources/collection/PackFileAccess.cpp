/*
 * Fetches a pack's description text and cover picture and checks their content before handing them
 * out. Bytes come either from the rooted reader on disk or from a reader function given by the
 * caller, and both routes produce a PackFileRead. decodePackText or checkPackImage then turns that
 * into the final result. A failed read passes through them with its status unchanged and without
 * bytes, so the caller sees the earliest cause.
 */
#include "PackFileAccess.h"

#include "engine/image/ImageLimits.h"
#include "platform/files/reading/RootedResourceReader.h"
#include "platform/routing/ResourcePath.h"
#include "resources/catalog/PackTextChecks.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace fs = std::filesystem;

namespace {

PackFileRead failedRead(PackFileStatus status)
{
    return PackFileRead{status, {}};
}

// Translates the rooted reader's outcomes into this module's own list. A status without a case of
// its own counts as a failed read, never as Ready.
PackFileStatus packStatusOf(ReaderStatus status)
{
    switch (status) {
    case ReaderStatus::Ok:
        return PackFileStatus::Ready;
    case ReaderStatus::Unavailable:
        return PackFileStatus::InvalidRoot;
    case ReaderStatus::InvalidPath:
        return PackFileStatus::UnsafePath;
    case ReaderStatus::LinkRefused:
        return PackFileStatus::EscapesPackRoot;
    case ReaderStatus::NotFound:
        return PackFileStatus::NotFound;
    case ReaderStatus::NotRegularFile:
        return PackFileStatus::NotRegularFile;
    case ReaderStatus::TooLarge:
        return PackFileStatus::TooLarge;
    default:
        return PackFileStatus::ReadFailed;
    }
}

// The path form of the rooted reader: it follows a symbolic link only while
// the link's target stays inside the pack, so a pack cannot make us show a
// file from elsewhere.
PackFileRead readBelowPackRoot(const fs::path& packRoot, const std::string& relativePath, uint64_t bound)
{
    // Tested before the reader is called, so that a profile naming no file is told apart from one
    // naming a bad path.
    if (relativePath.empty())
        return failedRead(PackFileStatus::NotDeclared);
    RootedResourceReader::ReadResult result = RootedResourceReader::readFileAtPath(packRoot, relativePath, bound);
    return PackFileRead{packStatusOf(result.status), std::move(result.data)};
}

// The size test comes first because the three bytes are indexed directly; a shorter file has no
// mark.
bool startsWithByteOrderMark(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

}  // namespace

const char* packFileStatusName(PackFileStatus status)
{
    switch (status) {
    case PackFileStatus::Ready:
        return "ready";
    case PackFileStatus::NotDeclared:
        return "not-declared";
    case PackFileStatus::UnsafePath:
        return "unsafe-path";
    case PackFileStatus::InvalidRoot:
        return "invalid-root";
    case PackFileStatus::EscapesPackRoot:
        return "escapes-pack-root";
    case PackFileStatus::NotFound:
        return "not-found";
    case PackFileStatus::NotRegularFile:
        return "not-regular-file";
    case PackFileStatus::TooLarge:
        return "too-large";
    case PackFileStatus::ReadFailed:
        return "read-failed";
    case PackFileStatus::InvalidUtf8:
        return "invalid-utf8";
    case PackFileStatus::InvalidText:
        return "invalid-text";
    case PackFileStatus::InvalidImage:
        return "invalid-image";
    }
    // Reached only by a number cast to the enum that matches no enumerator; the switch has no
    // default, so compilers can warn when a new status lacks a name.
    return "unknown";
}

PackTextFile readPackDescription(const fs::path& packRoot, const GameProfile& profile)
{
    // The limit applies to the raw file, so a leading byte-order mark counts towards the 65536
    // bytes although it is dropped later.
    return decodePackText(readBelowPackRoot(packRoot, profile.descriptionFile, kPackDescriptionByteLimit));
}

PackImageFile readPackCover(const fs::path& packRoot, const GameProfile& profile)
{
    return checkPackImage(readBelowPackRoot(packRoot, profile.cover, kMaxImageFileBytes));
}

// Checks run in a fixed order: file name, root, reader, then the reader's answer. The reader is
// therefore never called with a path that failed to normalise.
PackFileRead readPackFileThroughAdapter(const std::string& root, const std::string& relativePath, uint64_t bound,
                                        const PackFileReader& reader)
{
    if (relativePath.empty())
        return failedRead(PackFileStatus::NotDeclared);
    const NormalizedRelativePath relative = normalizeRelativeResourcePathLower(relativePath);
    if (relative.status != RelativePathStatus::Ok)
        return failedRead(PackFileStatus::UnsafePath);

    std::string rootText = root;
    std::replace(rootText.begin(), rootText.end(), '\\', '/');
    // "packs/demo//" becomes "packs/demo", so the join below adds exactly one slash. For an empty
    // root the search gives npos, npos + 1 wraps to 0, and the text stays empty.
    rootText.erase(rootText.find_last_not_of('/') + 1);
    std::string joined = relative.path;
    if (!rootText.empty()) {
        const NormalizedRelativePath normalRoot = normalizeRelativeResourcePathLower(rootText);
        if (normalRoot.status != RelativePathStatus::Ok)
            return failedRead(PackFileStatus::InvalidRoot);
        // Root "Packs/Demo" and file "Cover.PNG" give "packs/demo/cover.png". With an empty root
        // the file's own path is used, without a leading slash.
        joined = normalRoot.path + "/" + relative.path;
    }

    // An empty std::function would throw when called, so it is answered with a status here.
    if (!reader)
        return failedRead(PackFileStatus::ReadFailed);
    PackFileRead result;
    try {
        result = reader(joined, bound);
    } catch (const std::exception&) {
        return failedRead(PackFileStatus::ReadFailed);
    }
    // Builds a new failure from the status alone, which drops any bytes the reader left beside it.
    if (result.status != PackFileStatus::Ready)
        return failedRead(result.status);
    // The reader receives the bound but might not keep to it, so the size is checked again. With a
    // bound of 65536, a file of 65536 bytes passes and one of 65537 is refused.
    if (result.bytes.size() > bound)
        return failedRead(PackFileStatus::TooLarge);
    return result;
}

PackTextFile readPackDescriptionThroughAdapter(const std::string& root, const GameProfile& profile,
                                               const PackFileReader& reader)
{
    return decodePackText(readPackFileThroughAdapter(root, profile.descriptionFile, kPackDescriptionByteLimit, reader));
}

PackImageFile readPackCoverThroughAdapter(const std::string& root, const GameProfile& profile,
                                          const PackFileReader& reader)
{
    return checkPackImage(readPackFileThroughAdapter(root, profile.cover, kMaxImageFileBytes, reader));
}

// Takes the read by value, so callers can pass a temporary straight in. The encoding is tested
// before control characters, so a text with both faults is reported as InvalidUtf8.
PackTextFile decodePackText(PackFileRead read)
{
    if (read.status != PackFileStatus::Ready)
        return PackTextFile{read.status, {}};
    // Only one mark is skipped; a second one stays in the text.
    const std::size_t skipped = startsWithByteOrderMark(read.bytes) ? 3 : 0;
    std::string text(read.bytes.begin() + static_cast<std::ptrdiff_t>(skipped), read.bytes.end());
    if (!isValidUtf8(text))
        return PackTextFile{PackFileStatus::InvalidUtf8, {}};
    if (containsControlCharacters(text))
        return PackTextFile{PackFileStatus::InvalidText, {}};
    return PackTextFile{PackFileStatus::Ready, std::move(text)};
}

PackImageFile checkPackImage(PackFileRead read)
{
    if (read.status != PackFileStatus::Ready)
        return PackImageFile{read.status, {}, {}};
    // Filled by the probe but handed out only on success; a refused picture returns a zeroed
    // header instead.
    ImageProbeResult header;
    // Only the header is examined, so Ready does not promise that the pixel data decodes. The zero
    // tests must stand before the division by height. At the limit of 67108864 pixels, a height of
    // 8192 allows a width up to 8192, and 8193 is refused.
    const ImageProbeStatus probed = probeImageHeader(read.bytes.data(), read.bytes.size(), header);
    // Dividing keeps width times height from overflowing on hostile headers.
    const bool acceptable = probed == ImageProbeStatus::Recognised && header.kind >= ImageKindPng &&
                            header.kind <= ImageKindTga && header.width != 0 && header.height != 0 &&
                            header.width <= kMaxImagePixels / header.height;
    if (!acceptable)
        return PackImageFile{PackFileStatus::InvalidImage, {}, {}};
    // The bytes stay encoded and are moved, not copied; the header travels with them, so a caller
    // has the size without probing again.
    return PackImageFile{PackFileStatus::Ready, std::move(read.bytes), header};
}
