// Sprite and picture seeds: the sample collection's sprites, small files of
// every header and layout variant the sprite writers know, and one picture
// of each kind the engine decodes.
#include "Seeds.h"

#include "PictureFixtures.h"
#include "SampleSprites.h"
#include "SpriteFixtures.h"

#include <array>

namespace FuzzSeeds {

namespace {

using SpriteFixtures::SpriteFrame;

// Calls the given maker once per frame and numbers the frames from 1: a count of 2 at 5 by 4 calls
// make(5, 4, 1) and make(5, 4, 2). A count of 0 gives an empty list.
std::vector<SpriteFrame> frames(SpriteFrame (*make)(std::int32_t, std::int32_t, int), std::int32_t width,
                                std::int32_t height, int count)
{
    std::vector<SpriteFrame> result;
    for (int i = 0; i < count; ++i)
        result.push_back(make(width, height, i + 1));
    return result;
}

void addAsfSeeds(Corpora& corpora)
{
    std::vector<SpriteFrame> two = frames(SpriteFixtures::makeAsfFrame, 5, 4, 2);
    corpora.add("asf", "small.asf", SpriteFixtures::encodeAsf(5, 4, two).bytes);

    // Options not set here keep the writer's defaults, so this file differs from small.asf only in
    // the four fields below, with the same two frames.
    SpriteFixtures::AsfOptions variant;
    variant.version101 = true;
    variant.headerLength = 60;
    variant.left = 3;
    variant.bottom = -5;
    corpora.add("asf", "version101-short-header.asf", SpriteFixtures::encodeAsf(5, 4, two, variant).bytes);

    std::vector<SpriteFrame> withBlank = two;
    // A frame with a size but no pixels. It brings the count to three, which gives each of the
    // three directions one frame.
    withBlank.push_back({5, 4, {}});
    SpriteFixtures::AsfOptions directions;
    directions.directions = 3;
    directions.interval = 40;
    corpora.add("asf", "blank-frame-three-directions.asf",
                SpriteFixtures::encodeAsf(5, 4, withBlank, directions).bytes);

    // Four directions of visible frames: what the rotation measurement reads.
    SpriteFixtures::AsfOptions turning;
    turning.directions = 4;
    corpora.add("asf", "four-directions.asf",
                SpriteFixtures::encodeAsf(6, 6, frames(SpriteFixtures::makeAsfFrame, 6, 6, 4), turning).bytes);
}

// Every layout is written once as mpc and once as shd, so the four rows of the table yield eight
// files. A new row adds two more without further code.
void addMpcAndShdSeeds(Corpora& corpora)
{
    // The frames differ in size on purpose, 4 by 3, 2 by 5 and a blank 3 by 2, so no single frame
    // size fits the whole file. The shadow list repeats the same sizes.
    std::vector<SpriteFrame> mixed = {SpriteFixtures::makeMpcFrame(4, 3, 1), SpriteFixtures::makeMpcFrame(2, 5, 2),
                                      {3, 2, {}}};
    std::vector<SpriteFrame> shadows = {SpriteFixtures::makeShadowFrame(4, 3, 1),
                                        SpriteFixtures::makeShadowFrame(2, 5, 2), {3, 2, {}}};
    // Each row after the first changes one thing about the header or the offsets. The row with
    // relative offsets also has three directions, which matches the three frames.
    const struct {
        const char* name;
        std::size_t headerLength;
        bool relativeOffsets;
        bool lengthCountsHeader;
        std::int32_t directions;
    } layouts[] = {
        {"plain", 128, false, false, 1},
        {"short-header", 124, false, false, 1},
        {"relative-offsets", 128, true, false, 3},
        {"length-counts-header", 128, false, true, 1},
    };
    for (const auto& layout : layouts) {
        SpriteFixtures::MpcOptions options;
        options.headerLength = layout.headerLength;
        options.relativeOffsets = layout.relativeOffsets;
        options.lengthCountsHeader = layout.lengthCountsHeader;
        options.directions = layout.directions;
        options.bottom = 2;
        corpora.add("mpc", std::string(layout.name) + ".mpc", SpriteFixtures::encodeMpc(mixed, options).bytes);
        corpora.add("shd", std::string(layout.name) + ".shd", SpriteFixtures::encodeShd(shadows, options).bytes);
    }
}

void addSampleSprites(Corpora& corpora)
{
    for (const SampleGen::SampleFile& file : SampleGen::sampleSprites()) {
        // Keeps what follows the last slash; without a slash, rfind gives npos, and npos + 1 wraps
        // to 0, which keeps the whole path. The folder is lost, so two samples with the same file
        // name would share one seed.
        const std::string name = "sample-" + file.path.substr(file.path.rfind('/') + 1);
        // The extension doubles as the harness name: a sample ending in .asf goes to the asf
        // corpus.
        const std::string extension = file.path.substr(file.path.rfind('.') + 1);
        corpora.add(extension, name, file.bytes);
        corpora.add("imp", name, file.bytes);  // the loader takes every sprite format
    }
}

// One picture of each kind, small enough to keep the fuzzer fast.
std::vector<std::pair<std::string, Bytes>> pictures()
{
    const PictureFixtures::Picture gradient = PictureFixtures::makeGradient(5, 4);
    // JPEG has no alpha channel, so it gets a picture without transparency.
    const PictureFixtures::Picture opaque = PictureFixtures::makeOpaqueGradient(5, 4);
    return {
        {"gradient.png", PictureFixtures::encodePng(gradient)},
        {"gradient.jpg", PictureFixtures::encodeJpeg(opaque)},
        {"gradient.bmp", PictureFixtures::encodeBmp(gradient)},
        {"gradient.qoi", PictureFixtures::encodeQoi(gradient)},
        {"gradient.tga", PictureFixtures::encodeTga(gradient)},
        {"inset.gif", PictureFixtures::encodeGif(8, 8, 1, 2, 4, 3)},
        {"lossless.webp", PictureFixtures::encodeWebpLossless(3, 3)},
    };
}

void addImpSeeds(Corpora& corpora, const std::vector<std::pair<std::string, Bytes>>& pictureFiles)
{
    // Every picture kind in one container, with a blank frame between.
    std::vector<SpriteFixtures::ImpFrame> mixed;
    for (const auto& [name, bytes] : pictureFiles) {
        mixed.push_back({2, 3, 0, bytes});
        // True just once, after the second picture: the blank frame makes the size 3, and the next
        // picture makes it 4. Seven pictures therefore give eight frames, with the blank one
        // third.
        if (mixed.size() == 2)
            mixed.push_back({0, 0, 7, {}});
    }
    corpora.add("imp", "every-kind.imp", SpriteFixtures::encodeImp(1, 50, {1, 2, 3, 4, 5}, mixed));

    // Four directions of one QOI frame each, for the rotation measurement.
    std::vector<SpriteFixtures::ImpFrame> turning;
    for (int i = 0; i < 4; ++i) {
        // The widths run from 4 to 7 and the offsets from (0, 0) to (3, -3), so each direction has
        // a frame of its own size and place.
        PictureFixtures::Picture picture = PictureFixtures::makeGradient(4 + i, 4);
        turning.push_back({i, -i, 0, PictureFixtures::encodeQoi(picture)});
    }
    corpora.add("imp", "four-directions.imp", SpriteFixtures::encodeImp(4, 30, {0, 0, 0, 0, 0}, turning));
    // A container without any frames, the smallest input of this kind.
    corpora.add("imp", "empty.imp", SpriteFixtures::encodeImp(1, 0, {0, 0, 0, 0, 0}, {}));
}

}  // namespace

void addSpriteSeeds(Corpora& corpora)
{
    addAsfSeeds(corpora);
    addMpcAndShdSeeds(corpora);
    addSampleSprites(corpora);
    // The loader's fallback from the IMP container to the sprites.
    for (const auto& [harness, files] : std::map(corpora.all())) {
        if (harness == "imp")
            continue;
        for (const auto& [name, bytes] : files) {
            // Samples are skipped because addSampleSprites has already put them into imp. The
            // others get their harness as a prefix, so small.asf becomes asf-small.asf and cannot
            // replace a seed of another format.
            if (name.rfind("sample-", 0) != 0)
                corpora.add("imp", harness + "-" + name, bytes);
        }
    }
}

void addPictureSeeds(Corpora& corpora)
{
    // The list is built once and used twice: each picture is filed on its own, then addImpSeeds
    // packs them all into one container.
    const std::vector<std::pair<std::string, Bytes>> pictureFiles = pictures();
    for (const auto& [name, bytes] : pictureFiles) {
        corpora.add("image_probe", name, bytes);
        corpora.add("imp", "picture-" + name, bytes);  // a single picture loads as a one-frame image
    }
    addImpSeeds(corpora, pictureFiles);
}

}  // namespace FuzzSeeds
