/*
 * Expands the candidates into one ordered list without repeats, then reads the files in that order
 * until one decodes as an image.
 */
#include "world/sprites/ImageCandidateLoader.h"

#include "engine/sprites/IMPImageLoader.h"
#include "platform/files/reading/FirstExistingRead.h"

IMPImagePtr loadFirstImageResourceCandidate(const ImagePathList& candidates)
{
    ImagePathList paths;
    // The variants of one candidate are listed before those of the next, so the caller's order
    // outranks family and extension.
    for (const std::string& candidate : candidates)
        for (const std::string& variant : buildSpritePathVariants(candidate))
            addUniqueImagePath(paths, variant);
    if (paths.empty())
        return nullptr;

    IMPImagePtr result;
    File::readFirstExistingWithLimit(paths, kImageCandidateReadLimit,
                                     [&result](const std::string&, FileBuffer& buffer, std::int32_t size) {
                                         if (size <= 0)
                                             return false;
                                         result = IMP::createIMPImageFromMemory(
                                             reinterpret_cast<const std::uint8_t*>(buffer.get()),
                                             static_cast<std::size_t>(size));
                                         // A failed decode leaves `result` null and sends the read
                                         // on to the next path.
                                         return result != nullptr;
                                     });
    return result;
}
