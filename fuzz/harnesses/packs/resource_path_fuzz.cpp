// The sample-free parts of path parsing: the validators every resource path
// from a pack, script, save or download passes, the normal forms of roots
// and keys, the save path predicates and the path and UTF-8 splitting
// helpers. Each is checked against the promises of its header.
//
// Input: a path; with a line feed, a root before it and a path after it.
#include "FuzzSupport.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"
#include "platform/routing/SavePathMapping.h"
#include "platform/text/PathParts.h"
#include "platform/text/Utf8.h"

#include <string>

namespace {

bool isAsciiLower(std::string_view text)
{
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            return false;
    }
    return true;
}

void checkStrictForm(std::string_view path)
{
    const NormalizedRelativePath plain = normalizeRelativeResourcePath(path);
    const NormalizedRelativePath lower = normalizeRelativeResourcePathLower(path);
    FUZZ_REQUIRE(plain.status == lower.status);
    FUZZ_REQUIRE(isNormalizedRelativeResourcePath(path) == (plain.status == RelativePathStatus::Ok));
    if (plain.status != RelativePathStatus::Ok) {
        FUZZ_REQUIRE(plain.path.empty() && lower.path.empty());
        return;
    }
    FUZZ_REQUIRE(!plain.path.empty() && plain.path.find('\\') == std::string::npos);
    FUZZ_REQUIRE(isAsciiLower(lower.path) && lower.path.size() == plain.path.size());
    // A strict path is a valid one, and its normal form is its own.
    FUZZ_REQUIRE(File::isValidResourcePath(path));
    const NormalizedRelativePath again = normalizeRelativeResourcePath(plain.path);
    FUZZ_REQUIRE(again.status == RelativePathStatus::Ok && again.path == plain.path);
    FUZZ_REQUIRE(normalizeRelativeResourcePathLower(lower.path).path == lower.path);
}

void checkGate(std::string_view path)
{
    const bool valid = File::isValidResourcePath(path);
    std::string edited(path);
    FUZZ_REQUIRE(sanitizeRelativePath(edited) == valid);
    if (!valid)
        return;
    FUZZ_REQUIRE(isValidUtf8(path));
    std::string twice = edited;
    FUZZ_REQUIRE(sanitizeRelativePath(twice) && twice == edited);
}

void checkKeys(std::string_view root, std::string_view path)
{
    const std::string key = normalizeResourceKey(path);
    FUZZ_REQUIRE(normalizeResourceKey(key) == key);
    FUZZ_REQUIRE(key.empty() || key.front() != '/');
    FUZZ_REQUIRE(key.find('\\') == std::string::npos && isAsciiLower(key));
    const std::string collapsed = collapsedResourceKey(path);
    FUZZ_REQUIRE(collapsedResourceKey(collapsed) == collapsed);
    FUZZ_REQUIRE(collapsedResourceKey(key) == collapsed);

    const std::string normalRoot = normalizeRootPath(root);
    FUZZ_REQUIRE(normalRoot.empty() == root.empty());
    FUZZ_REQUIRE(normalRoot.empty() || normalRoot.back() == '/');
    FUZZ_REQUIRE(joinRootPath(root, path) == normalRoot + key);

    FUZZ_REQUIRE(isSavePath(path) == isSavePath(key));
    const std::string saveRelative = editorRunSaveRelativePath(path);
    FUZZ_REQUIRE(isSavePath(path) ? key == "save" || "save/" + saveRelative == key : saveRelative == key);
    (void)isReservedSlotZeroPath(path);
    (void)isReservedDeviceName(path);

    const std::string folder = safeFolderName(path);
    FUZZ_REQUIRE(!folder.empty() && folder.find_first_of("/\\:.") == std::string::npos);
}

void checkSplitting(std::string_view path)
{
    const PathParts parts = splitPathParts(path);
    FUZZ_REQUIRE(parts.folder + parts.name + parts.extension == path);
    FUZZ_REQUIRE(fullFileNameOfPath(path).size() <= path.size());
    (void)directoryOfPath(path);
    (void)fileExtensionOfPath(path);

    std::string joined;
    for (const std::string& piece : splitUtf8ByCharacterCount(path, 3))
        joined += piece;
    FUZZ_REQUIRE(joined == path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n", 2);
    const std::string_view path = pieces.back();
    const std::string_view root = pieces.size() > 1 ? pieces.front() : std::string_view{};
    checkStrictForm(path);
    checkGate(path);
    checkKeys(root, path);
    checkSplitting(path);
    // utf8Length reads up to a NUL: give it the path as C text.
    const std::string text(path);
    FUZZ_REQUIRE(utf8Length(text.c_str()) <= static_cast<int>(text.size()));
    return 0;
}
