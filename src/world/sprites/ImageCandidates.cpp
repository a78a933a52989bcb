/*
 * Turns an image name into the ordered resource paths to try. Each path is normalised first, and a
 * lower-cased copy of it decides family, extension and category, while the listed paths keep their
 * letter case. buildImageCandidatePaths places a name under its category's folders, or swaps its
 * family when it names another folder; buildSpritePathVariants expands one finished path. Both add
 * through addUniqueImagePath, so the order of the calls is the order of the tries.
 */
#include "world/sprites/ImageCandidates.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kAsfFamily = "asf/";
constexpr std::string_view kMpcFamily = "mpc/";

enum class Family { None, Asf, Mpc };

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, which then compares unequal, so no length check
    // is needed.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The length check comes first: without it the subtraction would wrap for a text shorter than
    // the suffix, and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// `lower` is a lower-cased normalised path.
Family familyOf(std::string_view lower)
{
    if (startsWith(lower, kAsfFamily))
        return Family::Asf;
    if (startsWith(lower, kMpcFamily))
        return Family::Mpc;
    return Family::None;
}

// Map tiles and map objects are stored in one family only; swapping would
// only add misses.
bool isMapSpritePath(std::string_view lower)
{
    // The "/" after "map" keeps a folder such as "asf/maps/" out, so the bare folder needs its own
    // comparison.
    return lower == "asf/map" || lower == "mpc/map" || startsWith(lower, "asf/map/") || startsWith(lower, "mpc/map/");
}

// The position of the extension's dot, or npos: a dot after the last
// separator.
std::size_t extensionDot(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    const std::size_t separator = path.find_last_of("/\\");
    // In "asf/v1.2/tree" the last dot belongs to a folder, so the path counts as having no
    // extension.
    return separator == std::string_view::npos || dot > separator ? dot : std::string_view::npos;
}

bool hasExtension(std::string_view path)
{
    return extensionDot(path) != std::string_view::npos;
}

std::string_view familyExtension(Family family)
{
    // Family::None gets ".asf" too; addImageCandidate relies on this for names outside both
    // families.
    return family == Family::Mpc ? ".mpc" : ".asf";
}

}  // namespace

std::string normalizeImagePath(const std::string& path)
{
    // The check runs on a copy, so whatever it does to its argument does not reach the result.
    std::string checked = path;
    if (!sanitizeRelativePath(checked))
        return {};
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    std::size_t start = result.find_first_not_of('/');
    if (start == std::string::npos)
        return {};
    std::string_view rest = std::string_view(result).substr(start);
    // Repeated prefixes go too: "\././goods\a.asf" ends as "goods/a.asf".
    while (startsWith(rest, "./"))
        rest.remove_prefix(2);
    return std::string(rest);
}

std::string normalizeImageFolder(const std::string& folder)
{
    std::string result = normalizeImagePath(folder);
    // An empty folder stays empty; a "/" added to it would turn a relative name into a rooted one.
    if (!result.empty() && result.back() != '/')
        result.push_back('/');
    return result;
}

std::string replaceImageExtension(const std::string& path, const std::string& extension)
{
    const std::size_t dot = extensionDot(path);
    // `extension` carries its own dot. "goods/a.png" with ".asf" gives "goods/a.asf", and
    // "goods/a" gives the same.
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

void addUniqueImagePath(ImagePathList& list, const std::string& path)
{
    // The comparison is exact, so two paths that differ only in letter case both stay in the list.
    if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

void addFolderExtensionVariant(ImagePathList& list, const std::string& path)
{
    addUniqueImagePath(list, path);
    const std::string lower = toLowerCopy(path);
    const Family family = familyOf(lower);
    if (family == Family::None)
        return;
    const std::string extension(familyExtension(family));
    // Here a path outside both families has already returned, so unlike in addImageCandidate it
    // gets no ".asf" form.
    if (!hasExtension(lower)) {
        addUniqueImagePath(list, path + extension);
        return;
    }
    if (endsWith(lower, ".shd") || endsWith(lower, extension))
        return;
    // "asf/goods/a.mpc" is followed by "asf/goods/a.asf".
    addUniqueImagePath(list, replaceImageExtension(path, extension));
}

void addImageCandidate(ImagePathList& list, const std::string& path)
{
    // The normalised form only decides validity, family and extension; the path is listed as the
    // caller wrote it.
    const std::string normalized = normalizeImagePath(path);
    if (normalized.empty())
        return;
    const std::string lower = toLowerCopy(normalized);
    const Family family = familyOf(lower);
    addUniqueImagePath(list, path);
    if (!hasExtension(lower)) {
        // A bare name outside both families is tried as ASF.
        addUniqueImagePath(list, path + std::string(familyExtension(family)));
        return;
    }
    // A sprite extension that disagrees with the folder family gets the matching form as a second
    // try; outside both families the path stands alone.
    if (endsWith(lower, ".asf") || endsWith(lower, ".mpc")) {
        if (family == Family::Mpc && !endsWith(lower, ".mpc"))
            addUniqueImagePath(list, replaceImageExtension(path, ".mpc"));
        else if (family == Family::Asf && !endsWith(lower, ".asf"))
            addUniqueImagePath(list, replaceImageExtension(path, ".asf"));
        return;
    }
    // Shadow files have no sprite form; other extensions (pictures) get
    // their family's sprite form.
    if (endsWith(lower, ".shd") || family == Family::None)
        return;
    addUniqueImagePath(list, replaceImageExtension(path, std::string(familyExtension(family))));
}

void addImageCandidateUnderFolders(ImagePathList& list, const std::string& folderA, const std::string& folderB,
                                   const std::string& name)
{
    // The folders must be empty or end in "/", since the name is joined directly. All forms under
    // `folderA` come before those under `folderB`.
    addImageCandidate(list, folderA + name);
    addImageCandidate(list, folderB + name);
}

void addImageCandidateWithFolderSwap(ImagePathList& list, const std::string& path)
{
    addImageCandidate(list, path);
    const std::string lower = toLowerCopy(normalizeImagePath(path));
    if (isMapSpritePath(lower))
        return;
    // The family is judged on the normalised path but the prefix is cut from `path`, so callers
    // pass a normalised one. "asf/goods/a.asf" then adds "mpc/goods/a.asf" and "mpc/goods/a.mpc".
    const Family family = familyOf(lower);
    if (family == Family::Asf)
        addImageCandidate(list, std::string(kMpcFamily) + path.substr(kAsfFamily.size()));
    else if (family == Family::Mpc)
        addImageCandidate(list, std::string(kAsfFamily) + path.substr(kMpcFamily.size()));
}

ImagePathList buildImageCandidatePaths(const std::string& name, const std::string& kind, const std::string& folderA,
                                       const std::string& folderB, const std::vector<std::string>& extraFolders)
{
    ImagePathList list;
    const std::string normalized = normalizeImagePath(name);
    if (normalized.empty())
        return list;
    const std::string lower = toLowerCopy(normalized);
    const std::string kindLower = toLowerCopy(normalizeImagePath(kind));
    const std::string a = normalizeImageFolder(folderA);
    const std::string b = normalizeImageFolder(folderB);

    if (!kindLower.empty()) {
        // A name that already carries the category folder: its family, when
        // it names one, is tried first.
        const std::string inAsf = std::string(kAsfFamily) + kindLower + "/";
        const std::string inMpc = std::string(kMpcFamily) + kindLower + "/";
        const std::string inKind = kindLower + "/";
        if (startsWith(lower, inAsf)) {
            addImageCandidateUnderFolders(list, a, b, normalized.substr(inAsf.size()));
            return list;
        }
        if (startsWith(lower, inMpc)) {
            // The folders change places here. With "asf/goods/" and "mpc/goods/" as folders,
            // "mpc/goods/a.mpc" gives "mpc/goods/a.mpc", "asf/goods/a.mpc" and "asf/goods/a.asf".
            addImageCandidateUnderFolders(list, b, a, normalized.substr(inMpc.size()));
            return list;
        }
        if (startsWith(lower, inKind)) {
            addImageCandidateUnderFolders(list, a, b, normalized.substr(inKind.size()));
            return list;
        }
    }
    // A family path outside this category, such as "asf/magic/a.asf" for "goods", already says
    // where it lies, so the category's folders are not used.
    if (familyOf(lower) != Family::None) {
        addImageCandidateWithFolderSwap(list, normalized);
        return list;
    }
    addImageCandidateUnderFolders(list, a, b, normalized);
    // An extra folder that normalises to empty makes the name itself a candidate.
    for (const std::string& folder : extraFolders)
        addImageCandidate(list, normalizeImageFolder(folder) + normalized);
    return list;
}

ImagePathList buildSpritePathVariants(const std::string& path)
{
    ImagePathList list;
    const std::string normalized = normalizeImagePath(path);
    if (normalized.empty())
        return list;
    const std::string lower = toLowerCopy(normalized);
    // A map path returns before the extension step as well, so it gets neither a second extension
    // nor a second family.
    if (isMapSpritePath(lower)) {
        list.push_back(normalized);
        return list;
    }
    // The path's own family comes first: "asf/goods/a.mpc" gives itself, "asf/goods/a.asf", then
    // "mpc/goods/a.mpc".
    addFolderExtensionVariant(list, normalized);
    const Family family = familyOf(lower);
    if (family == Family::Asf)
        addFolderExtensionVariant(list, std::string(kMpcFamily) + normalized.substr(kAsfFamily.size()));
    else if (family == Family::Mpc)
        addFolderExtensionVariant(list, std::string(kAsfFamily) + normalized.substr(kMpcFamily.size()));
    return list;
}
