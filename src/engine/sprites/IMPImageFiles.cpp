/*
 * Turns resource paths into IMPImages by reading whole files through the file layer and passing
 * the bytes to the in-memory loaders or, for a plain picture, storing them unparsed in a single
 * frame. Only createIMPImage consults the installed path builder; the other readers take the path
 * literally. File buffers last just for the call, since the images keep their own copies or
 * decoded pixels.
 */
#include "engine/sprites/IMPImageFiles.h"

#include "engine/Engine.h"
#include "engine/image/ImageLimits.h"
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/files/reading/FirstExistingRead.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/ResourceExistence.h"

#include <atomic>
#include <new>

namespace IMP {

namespace {

// 128 MiB fits a signed 32-bit size, so the narrowing loses nothing.
constexpr std::int32_t kFileReadLimit = static_cast<std::int32_t>(kMaxImageFileBytes);

// Set once at start-up, read by loading workers.
std::atomic<SpritePathVariantBuilder> spritePathVariantBuilder{nullptr};

std::vector<std::string> spritePathVariants(const std::string& path)
{
    // A single load into a local keeps the null test and the call on the same pointer, even if
    // another thread stores a new one in between.
    const SpritePathVariantBuilder builder = spritePathVariantBuilder.load();
    return builder != nullptr ? builder(path) : std::vector<std::string>{path};
}

const std::uint8_t* bytesOf(const FileBuffer& buffer)
{
    return reinterpret_cast<const std::uint8_t*>(buffer.get());
}

// The whole file, or false for a file that cannot be read or is empty.
bool readWholeResource(const std::string& path, FileBuffer& buffer, std::int32_t& size)
{
    return File::readFileWithLimit(path, buffer, size, kFileReadLimit) && size > 0;
}

}  // namespace

void setSpritePathVariantBuilder(SpritePathVariantBuilder builder)
{
    spritePathVariantBuilder.store(builder);
}

IMPImagePtr createIMPImage(const std::string& resourcePath, bool createTextures)
{
    // The variants all fill this one object; loadIMPImage clears its frames before parsing, so
    // nothing from a refused variant mixes into the next.
    IMPImagePtr image = std::make_shared<IMPImage>();
    const bool loaded = File::readFirstExistingWithLimit(
        spritePathVariants(resourcePath), kFileReadLimit,
        [&image, createTextures](const std::string&, FileBuffer& buffer, std::int32_t size) {
            // False passes over this variant, so an empty file counts as a miss just like one that
            // does not load.
            return size > 0 && loadIMPImage(image, bytesOf(buffer), static_cast<std::size_t>(size), createTextures);
        });
    return loaded ? image : nullptr;
}

IMPImagePtr createIMPImageFromFile(const std::string& resourcePath, bool createTextures)
{
    if (!File::exists(resourcePath)) {
        return nullptr;
    }
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!readWholeResource(resourcePath, buffer, size)) {
        return nullptr;
    }
    return createIMPImageFromMemory(bytesOf(buffer), static_cast<std::size_t>(size), createTextures);
}

// A failed read, or a file under 16 bytes, returns before the image is touched and its old frames
// stay; content refused later has already cost it those frames.
bool loadIMPImageFromFile(const IMPImagePtr& image, const std::string& resourcePath, bool createTextures)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!readWholeResource(resourcePath, buffer, size)) {
        return false;
    }
    return loadIMPImage(image, bytesOf(buffer), static_cast<std::size_t>(size), createTextures);
}

bool loadIMPImageIfExists(const IMPImagePtr& image, const std::string& resourcePath, bool createTextures)
{
    if (!image || !File::exists(resourcePath)) {
        return false;
    }
    return loadIMPImageFromFile(image, resourcePath, createTextures);
}

IMPImagePtr createPictureImageFromFile(const std::string& resourcePath, bool decodeNow)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!readWholeResource(resourcePath, buffer, size)) {
        return nullptr;
    }
    IMPImagePtr image = std::make_shared<IMPImage>();
    try {
        image->header = kIMPSignature;
        image->directions = 1;
        image->interval = 0;
        // The content is not probed, so any non-empty file gives an image; whether it decodes
        // shows only when a texture is made.
        IMPFrame& frame = image->frames.emplace_back();
        frame.encodedBytes.assign(bytesOf(buffer), bytesOf(buffer) + size);
        frame.encodedSize = size;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (decodeNow) {
        IMPFrame& frame = image->frames.front();
        // createFrameTextures would reset the whole image on a failed decode; here the bytes stay,
        // and the first getFrame tries once more before dropping them.
        frame.image = Engine::getInstance().loadImageFromMem(frame.encodedBytes.data(), frame.encodedSize);
        if (frame.image) {
            frame.encodedBytes.clear();
            frame.encodedBytes.shrink_to_fit();
            frame.encodedSize = 0;
        }
    }
    return image;
}

}  // namespace IMP
