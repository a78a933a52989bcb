/*
 * Recognises the format of a block of bytes and fills an IMPImage from it without making textures.
 * Data with the IMP signature goes through a record walk that checks all bounds first, then a
 * second pass that copies the pictures; other data is tried as a sprite, whose frames arrive as
 * raw pixels, and then as one encoded picture. Encoded pictures are only probed by their headers
 * here, so a decoding failure surfaces later, when a texture is made.
 */
#include "engine/sprites/IMPImageLoader.h"

#include "engine/image/ImageHeaderProbe.h"
#include "engine/image/ImageLimits.h"
#include "engine/sprites/SpriteBytes.h"
#include "engine/sprites/SpriteDecoders.h"

#include <algorithm>
#include <cstring>
#include <new>

// The IMP container: the 16-byte signature, frame count, directions,
// interval and five carried words (little-endian 32-bit signed), then one
// record per frame: picture size, offset x, offset y, a reserved word and the
// picture bytes. Bytes after the last record are ignored.

namespace {

constexpr std::size_t kIMPHeaderBytes = 48;
constexpr std::size_t kIMPRecordHeaderBytes = 16;
constexpr std::int32_t kMaxIMPFrames = 100000;

// pictureStart counts from the start of the file; the record's own 16-byte header lies directly
// before it.
struct IMPRecord {
    std::size_t pictureStart = 0;
    std::int32_t pictureSize = 0;
};

// Checks the header and walks every record before anything is stored, so a
// file whose last picture runs past the end is refused as a whole.
bool walkIMPRecords(const std::uint8_t* data, std::size_t size, std::vector<IMPRecord>& records)
{
    if (size < kIMPHeaderBytes) {
        return false;
    }
    const std::int32_t frameCount = readSpriteWord(data, 16);
    const std::int32_t directions = readSpriteWord(data, 20);
    // The division bounds the count by what the file could hold before records are allocated: an
    // 80-byte file has room for (80 - 48) / 16 = 2 records at most. Zero frames is accepted.
    if (frameCount < 0 || directions < 1 ||
        static_cast<std::size_t>(frameCount) > (size - kIMPHeaderBytes) / kIMPRecordHeaderBytes) {
        return false;
    }
    std::size_t pos = kIMPHeaderBytes;
    records.resize(static_cast<std::size_t>(frameCount));
    for (IMPRecord& record : records) {
        // pos never passes size, so the subtraction cannot wrap. With picture sizes 100 and 0, the
        // first picture starts at 48 + 16 = 64, the second record at 164, and the walk ends at
        // 180.
        if (size - pos < kIMPRecordHeaderBytes) {
            return false;
        }
        record.pictureSize = readSpriteWord(data, pos);
        record.pictureStart = pos + kIMPRecordHeaderBytes;
        if (record.pictureSize < 0 || static_cast<std::size_t>(record.pictureSize) > size - record.pictureStart) {
            return false;
        }
        pos = record.pictureStart + static_cast<std::size_t>(record.pictureSize);
    }
    return frameCount <= kMaxIMPFrames;
}

bool loadIMPContainer(IMPImage& image, const std::uint8_t* data, std::size_t size)
{
    std::vector<IMPRecord> records;
    if (!walkIMPRecords(data, size, records)) {
        return false;
    }
    image.directions = readSpriteWord(data, 20);
    image.interval = readSpriteWord(data, 24);
    // The carried words lie at bytes 28, 32, 36, 40 and 44, ending exactly where the first record
    // begins at 48.
    for (std::size_t i = 0; i < image.headerWords.size(); ++i) {
        image.headerWords[i] = readSpriteWord(data, 28 + 4 * i);
    }
    image.frames.resize(records.size());

    // Stays at or below kMaxImagePixels, so the subtraction in the budget test cannot wrap. If the
    // budget were 100 and 60 were used, a picture of 50 pixels would be refused because only 40
    // remain.
    std::uint64_t pixelTotal = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const IMPRecord& record = records[i];
        const std::size_t recordStart = record.pictureStart - kIMPRecordHeaderBytes;
        IMPFrame& frame = image.frames[i];
        frame.offsetX = readSpriteWord(data, recordStart + 4);
        frame.offsetY = readSpriteWord(data, recordStart + 8);
        frame.reserved = readSpriteWord(data, recordStart + 12);
        // The offsets are already stored, so getFrame still reports them for this frame while
        // returning no texture.
        if (record.pictureSize == 0) {
            continue;  // a blank frame
        }
        const std::uint8_t* picture = data + record.pictureStart;
        ImageProbeResult probe;
        const ImageProbeStatus status = probeImageHeader(picture, static_cast<std::size_t>(record.pictureSize), probe);
        // The whole file shares one pixel budget, so many small pictures
        // cannot add up to more than one big one may hold.
        if (!isProbedPictureWithinBudget(status, probe, kMaxImagePixels) ||
            probe.width * probe.height > kMaxImagePixels - pixelTotal) {
            // Earlier frames are already filled at this point, so the reset keeps a refused file
            // from leaving a partial animation.
            IMP::resetIMPImage(image);
            return false;
        }
        pixelTotal += probe.width * probe.height;
        frame.encodedBytes.assign(picture, picture + record.pictureSize);
        frame.encodedSize = record.pictureSize;
    }
    return true;
}

// The lower bound of 16 lets loadIMPImage copy a full header before it knows the format.
bool isWithinLoadSize(const std::uint8_t* data, std::size_t size)
{
    return data != nullptr && size >= 16 && size <= kMaxImageFileBytes;
}

}  // namespace

// The size test comes first so that memcmp never reads past short data. The signature's final zero
// byte must match too.
bool isIMPData(const std::uint8_t* data, std::size_t size)
{
    return data != nullptr && size >= kIMPSignature.size() &&
           std::memcmp(data, kIMPSignature.data(), kIMPSignature.size()) == 0;
}

namespace IMP {

// Empties the object in place, so everyone sharing the pointer sees the change. directions becomes
// 0, a value the container parser refuses in a file.
void resetIMPImage(IMPImage& image)
{
    image.rotationCalibrationComputed = false;
    image.rotationCalibration.reset();
    image.frames.clear();
    image.frames.shrink_to_fit();
    image.header.fill(0);
    image.directions = 0;
    image.interval = 0;
    image.headerWords.fill(0);
}

// The data must not point into this image's own frames: the reset frees their buffers before the
// bytes are read.
bool loadIMPImage(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size)
{
    if (!image || !isWithinLoadSize(data, size)) {
        return false;
    }
    try {
        resetIMPImage(*image);
        // Holds the file's first 16 bytes for now; the sprite and picture loaders replace them
        // with the IMP signature when they succeed.
        std::copy_n(data, image->header.size(), image->header.begin());
        if (isIMPData(data, size)) {
            // A file that claims to be IMP is never retried as another format.
            return loadIMPContainer(*image, data, size);
        }
        // Neither attempt changes the image until its own decode or probe has succeeded, so the
        // picture attempt starts from the same state as the sprite attempt.
        return loadIMPImageFromSprite(image, data, size) || loadIMPImageFromPicture(image, data, size);
    } catch (const std::bad_alloc&) {
        resetIMPImage(*image);
        return false;
    }
}

bool loadIMPImageFromSprite(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size)
{
    if (!image || data == nullptr || size < 16) {
        return false;
    }
    // Decoding into a local first means that a refused sprite leaves the caller's image as it was.
    DecodedSprite sprite;
    if (!decodeSprite(data, size, sprite) || sprite.frames.empty()) {
        return false;
    }
    resetIMPImage(*image);
    image->header = kIMPSignature;
    image->directions = sprite.directions;
    image->interval = sprite.interval;
    image->frames.resize(sprite.frames.size());
    for (std::size_t i = 0; i < sprite.frames.size(); ++i) {
        DecodedSpriteFrame& decoded = sprite.frames[i];
        IMPFrame& frame = image->frames[i];
        frame.offsetX = decoded.offsetX;
        frame.offsetY = decoded.offsetY;
        frame.width = decoded.width;
        frame.height = decoded.height;
        // Moved rather than copied, so large sprites are not held twice. encodedBytes stays empty,
        // which sends getFrame down its raw pixel path.
        frame.pixels = std::move(decoded.pixels);
    }
    return true;
}

// Called directly, this accepts fewer than 16 bytes, unlike loadIMPImage. The probe must pass
// before the old content is dropped.
bool loadIMPImageFromPicture(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size)
{
    if (!image || data == nullptr || size < 1 || size > kMaxImageFileBytes) {
        return false;
    }
    ImageProbeResult probe;
    if (!isProbedPictureWithinBudget(probeImageHeader(data, size, probe), probe, kMaxImagePixels)) {
        return false;
    }
    resetIMPImage(*image);
    image->header = kIMPSignature;
    image->directions = 1;
    image->interval = 0;
    image->frames.resize(1);
    image->frames[0].encodedBytes.assign(data, data + size);
    // The 128 MiB cap checked above keeps this cast within range.
    image->frames[0].encodedSize = static_cast<std::int32_t>(size);
    return true;
}

// A valid IMP container with zero frames still gives a non-null image, so callers cannot take a
// pointer as proof of a frame.
IMPImagePtr createIMPImageFromMemory(const std::uint8_t* data, std::size_t size)
{
    IMPImagePtr image = std::make_shared<IMPImage>();
    return loadIMPImage(image, data, size) ? image : nullptr;
}

}  // namespace IMP
