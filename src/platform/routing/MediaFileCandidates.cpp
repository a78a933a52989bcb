/*
 * Turns a loosely written media name into an ordered list of resource paths and picks the first
 * that exists. The name is validated, cleaned to "/" form and placed below its folder; spelling
 * variants of the file name are then combined with the extensions, and a lookup function chooses
 * among the results. The wav and video finders differ only in the folder and extension list they
 * pass, and the overloads without a lookup ask the file layer.
 */
#include "MediaFileCandidates.h"

#include "ResourcePath.h"
#include "platform/files/reading/FirstExistingRead.h"
#include "platform/text/PathParts.h"
#include "platform/text/StringUtils.h"

#include <algorithm>

namespace {

// Changes ASCII letters only, byte by byte, so the result does not depend on the locale and UTF-8
// sequences stay intact.
std::string toUpperCopy(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    }
    return upper;
}

// Keeps the first occurrence, so the earliest position of an item decides its rank; empty items
// are dropped.
void addUnique(std::vector<std::string>& list, std::string item)
{
    if (item.empty() || std::find(list.begin(), list.end(), item) != list.end())
        return;
    list.push_back(std::move(item));
}

// The first argument must already be lower-case, because only the listed side is lowered here.
bool isListedExtension(const std::string& lowerExtension, const std::vector<std::string>& extensions)
{
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& listed) { return toLowerCopy(listed) == lowerExtension; });
}

// The spellings under which a file name is commonly stored.
std::vector<std::string> stemVariants(const std::string& stem)
{
    // "Beep" yields Beep, beep and BEEP, since the capitalised form repeats the first; "beep"
    // yields beep, BEEP and Beep.
    std::vector<std::string> variants;
    addUnique(variants, stem);
    const std::string lower = toLowerCopy(stem);
    addUnique(variants, lower);
    addUnique(variants, toUpperCopy(stem));
    std::string capitalised = lower;
    if (!capitalised.empty())
        capitalised[0] = toUpperCopy(capitalised.substr(0, 1))[0];
    addUnique(variants, capitalised);
    return variants;
}

const std::vector<std::string>& wavExtensions()
{
    static const std::vector<std::string> extensions{".wav"};
    return extensions;
}

const std::vector<std::string>& videoExtensions()
{
    static const std::vector<std::string> extensions{".avi", ".mp4", ".wmv", ".mpg", ".mpeg"};
    return extensions;
}

std::string firstExistingOnFileLayer(const std::vector<std::string>& paths)
{
    return File::firstExistingResource(paths);
}

}  // namespace

std::string normalizeMediaPath(std::string_view path)
{
    std::string normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    std::size_t start = 0;
    while (start < normalized.size() && normalized[start] == '/')
        ++start;
    // start never exceeds the size, so compare cannot throw, even for an empty path or one made of
    // slashes. "/./a.wav" loses the slash first and then the "./", leaving "a.wav".
    while (normalized.compare(start, 2, "./") == 0)
        start += 2;
    return normalized.substr(start);
}

std::string mediaFolderWithSlash(std::string_view folder)
{
    std::string normalized = normalizeMediaPath(folder);
    if (!normalized.empty() && normalized.back() != '/')
        normalized += '/';
    return normalized;
}

std::string toBackslashPath(std::string_view path)
{
    std::string converted(path);
    std::replace(converted.begin(), converted.end(), '/', '\\');
    return converted;
}

std::string joinMediaPath(std::string_view folder, std::string_view name)
{
    const std::string normalizedName = normalizeMediaPath(name);
    const std::string folderWithSlash = mediaFolderWithSlash(folder);
    // The folder's trailing slash takes part in the comparison: "Sound/hit.wav" counts as already
    // below "sound/", while "soundtrack/hit.wav" does not and becomes "sound\soundtrack\hit.wav".
    if (!folderWithSlash.empty() && toLowerCopy(normalizedName).starts_with(toLowerCopy(folderWithSlash)))
        return toBackslashPath(normalizedName);
    return toBackslashPath(folderWithSlash + normalizedName);
}

std::string soundResourcePath(std::string_view name)
{
    if (!File::isValidResourcePath(name))
        return {};
    return joinMediaPath("sound\\", name);
}

std::vector<std::string> mediaFileCandidates(std::string_view folder, std::string_view name,
                                             const std::vector<std::string>& extensions)
{
    std::vector<std::string> candidates;
    if (!File::isValidResourcePath(name))
        return candidates;
    const std::string joined = joinMediaPath(folder, name);
    // joinMediaPath answers with backslashes, so the path goes back to "/" form before its
    // extension, directory and file name are split off.
    const std::string path = normalizeMediaPath(joined);

    // A name with another format's extension is never tried as written.
    const std::string extension = toLowerCopy(fileExtensionOfPath(path));
    if (extension.empty() || isListedExtension(extension, extensions))
        addUnique(candidates, joined);

    const std::string directory = directoryOfPath(path);
    for (const std::string& stem : stemVariants(fileNameOfPath(path))) {
        for (const std::string& listed : extensions)
            addUnique(candidates, toBackslashPath(directory + stem + listed));
    }
    return candidates;
}

std::string findMediaFile(std::string_view folder, std::string_view name, const std::vector<std::string>& extensions,
                          const FirstExistingResourceLookup& firstExisting)
{
    const std::vector<std::string> candidates = mediaFileCandidates(folder, name, extensions);
    if (candidates.empty())
        return {};
    // An empty std::function would throw when called, so a missing lookup counts as nothing found.
    std::string found = firstExisting ? firstExisting(candidates) : std::string();
    return found.empty() ? candidates.front() : found;
}

std::string findMediaFile(std::string_view folder, std::string_view name, const std::vector<std::string>& extensions)
{
    return findMediaFile(folder, name, extensions, firstExistingOnFileLayer);
}

std::string findWavSoundFile(std::string_view name)
{
    return findWavSoundFile(name, firstExistingOnFileLayer);
}

std::string findWavSoundFile(std::string_view name, const FirstExistingResourceLookup& firstExisting)
{
    return findMediaFile("sound\\", name, wavExtensions(), firstExisting);
}

std::string findVideoFile(std::string_view name)
{
    return findVideoFile(name, firstExistingOnFileLayer);
}

std::string findVideoFile(std::string_view name, const FirstExistingResourceLookup& firstExisting)
{
    return findMediaFile("video\\", name, videoExtensions(), firstExisting);
}
