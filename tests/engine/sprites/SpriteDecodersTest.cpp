/*
 * Checks the ASF, MPC and SHD decoders at two levels. For whole files, the fixture encoders build
 * a file in memory, a test may patch or cut its bytes, and decode() or decodes() passes it to
 * decodeSprite. For single frames, the same run data goes to the fast frame decoders and to a
 * pixel-by-pixel reference, and the two buffers must match, pixels beyond the frame included. The
 * switch between wide and plain expansion outlasts the call that sets it, so onBothDecoderPaths
 * puts it back after each pass. Random data comes from fixed seeds, so a failure repeats.
 */
#include "engine/sprites/SpriteDecoders.h"
#include "engine/sprites/SpriteRunLength.h"
#include "engine/sprites/SpriteWideSteps.h"

#include "SpriteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>

namespace {

using namespace SpriteFixtures;

// The sprite is returned whether or not decoding worked, so a caller should look at its fields
// after checking the verdict in `ok`.
DecodedSprite decode(const Bytes& bytes, bool* ok = nullptr)
{
    DecodedSprite sprite;
    // An exact-size heap copy lets the sanitizer see reads past the end.
    const Bytes exact(bytes);
    const bool decoded = decodeSprite(exact.data(), exact.size(), sprite);
    if (ok != nullptr) {
        *ok = decoded;
    }
    return sprite;
}

bool decodes(const Bytes& bytes)
{
    bool ok = false;
    decode(bytes, &ok);
    return ok;
}

// Frames without pixels let a test reach a frame count or size limit without building the picture:
// one frame of 8192 x 8192 would otherwise need 67,108,864 pixels.
std::vector<SpriteFrame> blankFrames(std::size_t count)
{
    return std::vector<SpriteFrame>(count);
}

// Sizes are asserted before the loop so that indexing both buffers stays in range. A failed ASSERT
// leaves this helper alone, not the calling test, which goes on with its next statement.
void expectFramePixels(const DecodedSpriteFrame& decoded, const SpriteFrame& expected)
{
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    ASSERT_EQ(decoded.pixels.size(), expected.pixels.size());
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        ASSERT_EQ(decoded.pixels[i], expected.pixels[i]) << "pixel " << i;
    }
}

TEST(SpriteDecoders, AsfRoundTripsEveryHeaderVariant)
{
    // The empty second frame stands among drawn ones, so a decoder that dropped blank frames would
    // shift the later pictures and fail the comparison by index.
    const std::vector<SpriteFrame> frames = {makeAsfFrame(23, 17, 1), {}, makeAsfFrame(23, 17, 2),
                                             makeAsfFrame(23, 17, 3)};
    struct Variant {
        bool version101;
        std::size_t headerLength;
    };
    for (const Variant variant : {Variant{false, 64}, Variant{true, 64}, Variant{false, 60}, Variant{true, 60}}) {
        SCOPED_TRACE(std::to_string(variant.headerLength) + (variant.version101 ? " 1.01" : " 1.00"));
        AsfOptions options;
        options.version101 = variant.version101;
        options.headerLength = variant.headerLength;
        options.directions = 2;
        options.interval = 120;
        options.left = 11;
        options.bottom = -3;
        bool ok = false;
        const DecodedSprite sprite = decode(encodeAsf(23, 17, frames, options).bytes, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(sprite.format, variant.version101 ? SpriteFormatAsf101 : SpriteFormatAsf100);
        EXPECT_EQ(sprite.frameCount, 4);
        EXPECT_EQ(sprite.directions, 2);
        EXPECT_EQ(sprite.interval, 120);
        EXPECT_EQ(sprite.bottom, -3);
        ASSERT_EQ(sprite.frames.size(), 4u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const DecodedSpriteFrame& frame = sprite.frames[i];
            EXPECT_EQ(frame.offsetX, 11);
            EXPECT_EQ(frame.offsetY, 13);  // bottom + 16
            if (frames[i].pixels.empty()) {
                // A blank ASF frame keeps the file's size and the offsets.
                EXPECT_EQ(frame.width, 23);
                EXPECT_EQ(frame.height, 17);
                EXPECT_TRUE(frame.pixels.empty());
            } else {
                expectFramePixels(frame, frames[i]);
            }
        }
    }
}

// Header length, kind of frame offset and meaning of the length word vary independently, so 2 x 2
// x 2 = 8 files must decode alike. One frame is 300 pixels wide, more than a single run can cover.
TEST(SpriteDecoders, MpcRoundTripsEveryLayoutVariant)
{
    const std::vector<SpriteFrame> frames = {makeMpcFrame(31, 9, 1), {}, makeMpcFrame(7, 40, 2),
                                             makeMpcFrame(300, 3, 3)};
    for (const std::size_t headerLength : {std::size_t{128}, std::size_t{124}}) {
        for (const bool relative : {false, true}) {
            for (const bool countsHeader : {false, true}) {
                SCOPED_TRACE(std::to_string(headerLength) + (relative ? " relative" : " absolute") +
                             (countsHeader ? " length with header" : " length of runs"));
                MpcOptions options;
                options.headerLength = headerLength;
                options.relativeOffsets = relative;
                options.lengthCountsHeader = countsHeader;
                // Zero directions in the file must come out as 1, in line with expectValidSprite,
                // which wants at least one direction.
                options.directions = 0;
                options.interval = 55;
                options.bottom = 4;
                bool ok = false;
                const DecodedSprite sprite = decode(encodeMpc(frames, options).bytes, &ok);
                ASSERT_TRUE(ok);
                EXPECT_EQ(sprite.format, SpriteFormatMpc);
                EXPECT_EQ(sprite.directions, 1);
                EXPECT_EQ(sprite.interval, 55);
                ASSERT_EQ(sprite.frames.size(), 4u);
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    const DecodedSpriteFrame& frame = sprite.frames[i];
                    if (frames[i].pixels.empty()) {
                        // A blank MPC frame has everything 0.
                        EXPECT_EQ(frame.width, 0);
                        EXPECT_EQ(frame.offsetX, 0);
                        EXPECT_EQ(frame.offsetY, 0);
                        EXPECT_TRUE(frame.pixels.empty());
                        continue;
                    }
                    expectFramePixels(frame, frames[i]);
                    // Half the width is rounded down: 31 gives 15, 7 gives 3 and 300 gives 150.
                    EXPECT_EQ(frame.offsetX, frames[i].width / 2);
                    // The bottom line is 4, so heights 9, 40 and 3 give 5, 36 and -1; an offset
                    // may be negative.
                    EXPECT_EQ(frame.offsetY, frames[i].height - 4);
                }
            }
        }
    }
}

TEST(SpriteDecoders, ShdRoundTripsAndIgnoresThePaletteWord)
{
    const std::vector<SpriteFrame> frames = {makeShadowFrame(20, 10, 1), makeShadowFrame(5, 5, 2)};
    MpcOptions options;
    options.shdPaletteWord = 12;  // would move the table if it were read
    options.bottom = 2;
    bool ok = false;
    const DecodedSprite sprite = decode(encodeShd(frames, options).bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.format, SpriteFormatShd);
    ASSERT_EQ(sprite.frames.size(), 2u);
    expectFramePixels(sprite.frames[0], frames[0]);
    expectFramePixels(sprite.frames[1], frames[1]);
    EXPECT_EQ(sprite.frames[1].offsetY, 3);
}

TEST(SpriteDecoders, IndexesOutsideThePaletteStayTransparent)
{
    // One opaque pixel per frame, index 0 of a one-colour palette; the index
    // byte is then pointed past the palette.
    SpriteFrame red{2, 1, {0xFFFF0000u, 0}};
    EncodedSprite asf = encodeAsf(2, 1, {red});
    // The frame starts with the run (1, 255, 0): count, alpha, index. Byte 2 is the index, and 1
    // is the first value past a palette of one colour.
    asf.bytes[asf.frameStarts[0] + 2] = 1;
    bool ok = false;
    DecodedSprite sprite = decode(asf.bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].pixels, (Pixels{0, 0}));

    EncodedSprite mpc = encodeMpc({red});
    // An MPC frame has a 20-byte header, so byte 20 is the run's count and byte 21 its index.
    mpc.bytes[mpc.frameStarts[0] + 21] = 200;
    sprite = decode(mpc.bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].pixels, (Pixels{0, 0}));

    // With no palette at all every ASF frame is transparent: rebuild the
    // file with palette count 0, keeping the runs (index 0).
    const EncodedSprite withPalette = encodeAsf(2, 1, {red});
    Bytes bytes(withPalette.bytes.begin(), withPalette.bytes.begin() + 64);
    putWord(bytes, 32, 0);
    const Bytes runs(withPalette.bytes.begin() + static_cast<std::ptrdiff_t>(withPalette.frameStarts[0]),
                     withPalette.bytes.end());
    // The rebuilt file is a 64-byte header, one 8-byte table entry and the runs, with no palette
    // between header and table. The entry holds the start, 64 + 8 = 72, and the length of the
    // runs.
    bytes.resize(64 + 8);
    putWord(bytes, 64, 72);
    putWord(bytes, 68, static_cast<std::int32_t>(runs.size()));
    bytes.insert(bytes.end(), runs.begin(), runs.end());
    sprite = decode(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].pixels, (Pixels{0, 0}));
}

// The same index run that leaves the frame's last row: ASF consumes it
// silently, MPC refuses the whole file.
TEST(SpriteDecoders, IndexRunPastTheLastRow)
{
    const SpriteFrame frame{2, 1, {0xFF010203u, 0xFF010203u}};
    EncodedSprite asf = encodeAsf(2, 1, {frame});
    // Runs were (2, 255, 0, 0); make them (4, 255, 0, 0, 0, 0).
    asf.bytes[asf.frameStarts[0]] = 4;
    asf.bytes.insert(asf.bytes.end(), {0, 0});
    // The table's length word grows with the data: 2 + 4 = 6 bytes. Left at 4, the run would lack
    // two indexes and the file would be refused for that instead.
    putWord(asf.bytes, asf.tableStart + 4, 6);
    bool ok = false;
    const DecodedSprite sprite = decode(asf.bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].pixels, frame.pixels);

    EncodedSprite mpc = encodeMpc({frame});
    // Runs were (2, 0, 0); make them (4, 0, 0, 0, 0).
    mpc.bytes[mpc.frameStarts[0] + 20] = 4;
    mpc.bytes.insert(mpc.bytes.end(), {0, 0});
    // One count byte and four indexes make 5. With the length word correct, the refusal comes from
    // the two indexes still unread when the row of two pixels is full.
    putWord(mpc.bytes, mpc.frameStarts[0], 5);
    EXPECT_FALSE(decodes(mpc.bytes));
}

TEST(SpriteDecoders, MpcFramesSharingAStartDecodeTheSameData)
{
    // Frames 1 and 2 point at the same data; frame 1's room runs to the end
    // of the file, not to its own (repeated) start.
    const SpriteFrame second = makeMpcFrame(4, 4, 2);
    EncodedSprite mpc = encodeMpc({makeMpcFrame(6, 6, 1), second, second});
    putWord(mpc.bytes, mpc.tableStart + 8, getWord(mpc.bytes, mpc.tableStart + 4));
    // Dropping the third frame's own data makes the file end where the shared data ends, so the
    // length word fits the room up to there. Measured to the repeated start, the room would be 0,
    // too little for the 20-byte header.
    mpc.bytes.resize(mpc.frameStarts[2]);
    bool ok = false;
    const DecodedSprite sprite = decode(mpc.bytes, &ok);
    ASSERT_TRUE(ok);
    expectFramePixels(sprite.frames[1], second);
    expectFramePixels(sprite.frames[2], second);
}

TEST(SpriteDecoders, MpcLengthWordEitherCountsTheHeaderOrNot)
{
    const SpriteFrame frame = makeMpcFrame(10, 4, 7);
    EncodedSprite runsOnly = encodeMpc({frame});
    const std::int32_t runBytes = getWord(runsOnly.bytes, runsOnly.frameStarts[0]);
    // Trailing bytes after the runs: the length word no longer equals room - 20,
    // and with the header counted it must be at most the room.
    Bytes padded = runsOnly.bytes;
    padded.insert(padded.end(), {0x81, 0x81});
    EXPECT_FALSE(decodes(padded));  // runBytes < 20 here, so neither reading fits
    // The room is 20 + runBytes + 2. Read with the header counted, runBytes + 20 lies within it,
    // so the two added bytes are left over and the frame decodes.
    putWord(padded, runsOnly.frameStarts[0], runBytes + 20);
    bool ok = false;
    const DecodedSprite sprite = decode(padded, &ok);
    ASSERT_TRUE(ok);
    expectFramePixels(sprite.frames[0], frame);
}

struct RefusalCase {
    std::string name;
    Bytes bytes;
};

// Starts from intact files and damages each copy in one way, often by setting a single word one
// step past what is allowed. A new case should keep the rest of the file consistent, or another
// check may refuse it first and hide the one its name promises.
std::vector<RefusalCase> refusalCases()
{
    std::vector<RefusalCase> cases;
    const SpriteFrame asfFrame = makeAsfFrame(8, 8, 1);
    // Two frames, because the first offset has a case of its own; offset and length checks for
    // later frames use the second table entry, at bytes 8 and 12.
    const EncodedSprite asf = encodeAsf(8, 8, {asfFrame, asfFrame});
    auto asfWith = [&](const std::string& name, std::size_t offset, std::int32_t value) {
        Bytes bytes = asf.bytes;
        putWord(bytes, offset, value);
        cases.push_back({"asf " + name, bytes});
    };
    cases.push_back({"asf of 63 bytes", Bytes(asf.bytes.begin(), asf.bytes.begin() + 63)});
    asfWith("width 0", 16, 0);
    asfWith("height 0", 20, 0);
    asfWith("frame count 0", 24, 0);
    asfWith("negative palette count", 32, -1);
    asfWith("first frame not after the table", asf.tableStart, static_cast<std::int32_t>(asf.tableEnd + 1));
    asfWith("negative frame offset", asf.tableStart + 8, -1);
    asfWith("negative frame length", asf.tableStart + 12, -1);
    asfWith("frame offset inside the table", asf.tableStart + 8, static_cast<std::int32_t>(asf.tableEnd - 1));
    asfWith("frame offset past the end", asf.tableStart + 8, static_cast<std::int32_t>(asf.bytes.size() + 1));
    asfWith("frame length past the end", asf.tableStart + 12,
            static_cast<std::int32_t>(asf.bytes.size() - asf.frameStarts[1] + 1));
    {
        // An index run longer than the frame's data.
        Bytes bytes = asf.bytes;
        // Three bytes hold the count, the alpha and one index, but the run asks for two.
        putWord(bytes, asf.tableStart + 12, 3);
        bytes[asf.frameStarts[1]] = 2;
        bytes[asf.frameStarts[1] + 1] = 255;
        cases.push_back({"asf index run past its data", bytes});
    }
    {
        Bytes bytes = asf.bytes;
        bytes[8] = '!';
        cases.push_back({"asf 1.00 with a non-zero ninth byte", bytes});
        bytes = encodeAsf(8, 8, {asfFrame}, AsfOptions{true, 64, 1, 80, 0, 0, {}}).bytes;
        bytes[8] = 1;
        cases.push_back({"asf 1.01 with a non-zero ninth byte", bytes});
    }
    cases.push_back({"asf 10001 frames", encodeAsf(1, 1, blankFrames(10001)).bytes});
    cases.push_back({"asf 257 palette entries",
                     encodeAsf(1, 1, blankFrames(1), AsfOptions{false, 64, 1, 80, 0, 0, std::vector<std::uint32_t>(257, 1)}).bytes});
    // The largest accepted area is 8192 x 8192 = 67,108,864 pixels; one more row makes 67,117,056.
    cases.push_back({"asf frame of 8192 x 8193", encodeAsf(8192, 8193, blankFrames(1)).bytes});
    // The limit also holds for the sum over the frames: each has 33,562,624 pixels and would fit
    // alone, but two make 67,125,248. Blank frames count as well.
    cases.push_back({"asf 2 frames of 8192 x 4097", encodeAsf(8192, 4097, blankFrames(2)).bytes});

    const EncodedSprite mpc = encodeMpc({makeMpcFrame(8, 8, 1), makeMpcFrame(5, 5, 2)});
    auto mpcWith = [&](const std::string& name, std::size_t offset, std::int32_t value) {
        Bytes bytes = mpc.bytes;
        putWord(bytes, offset, value);
        cases.push_back({"mpc " + name, bytes});
    };
    cases.push_back({"mpc of 127 bytes", Bytes(mpc.bytes.begin(), mpc.bytes.begin() + 127)});
    mpcWith("frame count 0", 76, 0);
    mpcWith("palette count 257", 84, 257);
    mpcWith("negative palette count", 84, -1);
    // The first offset tells the two layouts apart: 0 when offsets are relative, the table's end
    // when they are absolute. 12 fits neither.
    mpcWith("first offset neither 0 nor the table end", mpc.tableStart, 12);
    mpcWith("negative offset", mpc.tableStart + 4, -5);
    mpcWith("offset inside the table", mpc.tableStart + 4, static_cast<std::int32_t>(mpc.tableEnd - 1));
    mpcWith("offset past the end", mpc.tableStart + 4, static_cast<std::int32_t>(mpc.bytes.size() + 1));
    mpcWith("frame header cut by the end", mpc.tableStart + 4, static_cast<std::int32_t>(mpc.bytes.size() - 19));
    mpcWith("negative length word", mpc.frameStarts[1], -1);
    // The distance between the two frame starts is the first frame's whole room, its header
    // included. One more than that fits neither meaning of the length word.
    mpcWith("length word past the room", mpc.frameStarts[0],
            static_cast<std::int32_t>(mpc.frameStarts[1] - mpc.frameStarts[0] + 1));
    mpcWith("width 0", mpc.frameStarts[1] + 4, 0);
    mpcWith("height 0", mpc.frameStarts[1] + 8, 0);
    {
        // The three cases share one buffer and their patches pile up, so the order matters: the
        // second case relies on the width of 8192 written for the first.
        Bytes bytes = mpc.bytes;
        putWord(bytes, mpc.frameStarts[1] + 4, 8192);
        putWord(bytes, mpc.frameStarts[1] + 8, 8193);
        cases.push_back({"mpc frame of 8192 x 8193", bytes});
        putWord(bytes, mpc.frameStarts[1] + 8, 4097);
        putWord(bytes, mpc.frameStarts[0] + 4, 8192);
        putWord(bytes, mpc.frameStarts[0] + 8, 4097);
        cases.push_back({"mpc 2 frames of 8192 x 4097", bytes});
        // The product is close to 2 to the power 62. In 32 bits it would wrap round to 1 and look
        // like a tiny frame, so the refusal depends on a check that does not wrap.
        putWord(bytes, mpc.frameStarts[1] + 4, INT_MAX);
        putWord(bytes, mpc.frameStarts[1] + 8, INT_MAX);
        cases.push_back({"mpc frame of INT_MAX squared", bytes});
    }
    {
        // The index run of the last frame is cut by the end of the data.
        Bytes bytes = mpc.bytes;
        bytes.pop_back();
        // The length word goes down with the data, so it still agrees with the room, and what
        // fails is the last run, which now lacks an index.
        putWord(bytes, mpc.frameStarts[1], getWord(bytes, mpc.frameStarts[1]) - 1);
        cases.push_back({"mpc index run cut by the end", bytes});
    }
    cases.push_back({"mpc 10001 frames", encodeMpc(blankFrames(10001)).bytes});

    const EncodedSprite shd = encodeShd({makeShadowFrame(8, 8, 1)});
    cases.push_back({"shd of 127 bytes", Bytes(shd.bytes.begin(), shd.bytes.begin() + 127)});
    {
        Bytes bytes = shd.bytes;
        putWord(bytes, shd.tableStart, 7);
        cases.push_back({"shd first offset neither 0 nor the table end", bytes});
    }
    cases.push_back({"fifteen bytes", Bytes(mpc.bytes.begin(), mpc.bytes.begin() + 15)});
    cases.push_back({"unknown signature", Bytes(200, 'x')});
    return cases;
}

TEST(SpriteDecoders, RefusesDamagedFiles)
{
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodes(c.bytes));
    }
}

// The limits themselves are allowed: the refusals above are the first step
// over them.
TEST(SpriteDecoders, AcceptsFilesAtTheLimits)
{
    EXPECT_TRUE(decodes(encodeAsf(1, 1, blankFrames(10000)).bytes));
    EXPECT_TRUE(decodes(encodeAsf(1, 1, blankFrames(1), AsfOptions{false, 64, 1, 80, 0, 0, std::vector<std::uint32_t>(256, 1)}).bytes));
    // One frame here and two below reach the same total, as 2 x 8192 x 4096 is also 67,108,864
    // pixels.
    EXPECT_TRUE(decodes(encodeAsf(8192, 8192, blankFrames(1)).bytes));
    EXPECT_TRUE(decodes(encodeAsf(8192, 4096, blankFrames(2)).bytes));
    EXPECT_TRUE(decodes(encodeMpc(blankFrames(10000)).bytes));
}

TEST(SpriteDecoders, DetectsSignatures)
{
    // Copies the text without its terminator into 16 zero bytes. The texts ending in x put a
    // non-zero byte where the signature needs a zero, at byte 9 or 16.
    auto signed16 = [](const char* text, std::size_t length) {
        Bytes bytes(16, 0);
        std::copy(text, text + length, bytes.begin());
        return bytes;
    };
    struct Case {
        Bytes bytes;
        std::int32_t format;
    };
    const Case cases[] = {
        {signed16("MPC File Ver2.0", 15), SpriteFormatMpc},
        {signed16("SHD File Ver2.0", 15), SpriteFormatShd},
        {signed16("ASF 1.00", 8), SpriteFormatAsf100},
        {signed16("ASF 1.01", 8), SpriteFormatAsf101},
        {signed16("ASF 1.01x", 9), SpriteFormatNone},
        {signed16("MPC File Ver2.0x", 16), SpriteFormatNone},
        {signed16("IMG File Ver1.0", 15), SpriteFormatNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectSpriteFormat(c.bytes.data(), c.bytes.size()), c.format);
        EXPECT_EQ(detectSpriteFormat(c.bytes.data(), 15), SpriteFormatNone);
    }
    EXPECT_EQ(detectSpriteFormat(nullptr, 100), SpriteFormatNone);
}

// A bottom line near the 32-bit limits clamps the frame offsets instead of
// wrapping them round to the opposite sign.
TEST(SpriteDecoders, ExtremeBottomLinesClampOffsets)
{
    AsfOptions asfOptions;
    // ASF adds 16 to the bottom line, and INT_MAX - 3 + 16 is 13 more than INT_MAX.
    asfOptions.bottom = INT_MAX - 3;
    bool ok = false;
    DecodedSprite sprite = decode(encodeAsf(4, 4, {makeAsfFrame(4, 4, 1)}, asfOptions).bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].offsetY, INT_MAX);

    MpcOptions mpcOptions;
    // MPC subtracts the bottom line from the height: 4 - INT_MIN is 2,147,483,652, which is 5 more
    // than INT_MAX.
    mpcOptions.bottom = INT_MIN;
    sprite = decode(encodeMpc({makeMpcFrame(4, 4, 1)}, mpcOptions).bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sprite.frames[0].offsetY, INT_MAX);
    mpcOptions.bottom = INT_MAX;
    sprite = decode(encodeMpc({makeMpcFrame(4, 4, 1)}, mpcOptions).bytes, &ok);
    ASSERT_TRUE(ok);
    // This is -2,147,483,643, which still fits in 32 bits, so no clamping is expected.
    EXPECT_EQ(sprite.frames[0].offsetY, 4 - INT_MAX);
}

// Frame decoders clear what they do not draw, even in a reused buffer.
TEST(SpriteDecoders, FrameDecodersClearUndrawnPixels)
{
    const std::uint8_t paletteBytes[] = {1, 2, 3, 0};
    const SpritePalette palette(paletteBytes, 1);
    const Pixels dirty(6, 0xDEADBEEFu);  // 3 x 2
    // The palette entry's bytes run from blue to red, so 1, 2, 3 become 0x030201. Its fourth byte
    // is 0, yet the opaque colour has alpha 255.
    const std::uint32_t colour = 0xFF030201u;

    Pixels pixels = dirty;
    const std::uint8_t asfRuns[] = {1, 0, 1, 255, 0};  // skip 1, one pixel, then the data ends
    EXPECT_TRUE(decodeAsfFrame(asfRuns, 3, 2, palette, pixels));
    EXPECT_EQ(pixels, (Pixels{0, colour, 0, 0, 0, 0}));

    pixels = dirty;
    const std::uint8_t mpcRuns[] = {130, 1, 0, 129};  // skip 2, one pixel, skip 1
    EXPECT_TRUE(decodeMpcFrame(mpcRuns, 3, 2, palette, pixels));
    EXPECT_EQ(pixels, (Pixels{0, 0, colour, 0, 0, 0}));
    pixels = dirty;
    EXPECT_TRUE(decodeMpcFrame({}, 3, 2, palette, pixels));
    EXPECT_EQ(pixels, Pixels(6, 0));

    pixels = dirty;
    // SHD shares the MPC codes, but no index bytes follow its pixel runs.
    const std::uint8_t shdRuns[] = {129, 2};  // skip 1, two shadow pixels
    decodeShdFrame(shdRuns, 3, 2, pixels);
    EXPECT_EQ(pixels, (Pixels{0, kShadowPixel, kShadowPixel, 0, 0, 0}));

    // Five pixels can't hold a 3 x 2 frame, so the decoders must refuse instead of writing past
    // the buffer.
    Pixels tooSmall(5, 7);
    EXPECT_FALSE(decodeAsfFrame(asfRuns, 3, 2, palette, tooSmall));
    EXPECT_FALSE(decodeMpcFrame(mpcRuns, 3, 2, palette, tooSmall));
}

TEST(SpriteDecoders, CursorParksPastTheFrame)
{
    RleCursor cursor;
    cursor.advance(10, 25);
    EXPECT_EQ(cursor.x, 5);
    EXPECT_EQ(cursor.y, 2);
    cursor.advance(0, 7);  // no width: no movement
    EXPECT_EQ(cursor.x, 5);
    // 5 + INT_MAX does not fit in 32 bits. The cursor must end at the parked position, x 0 and y
    // INT_MAX, and stay there on later moves, since a wrapped y could land in the frame again.
    cursor.advance(1000, INT_MAX);
    EXPECT_EQ(cursor.x, 0);
    EXPECT_EQ(cursor.y, INT_MAX);
    cursor.advance(1000, 255);
    EXPECT_EQ(cursor.y, INT_MAX);
}

// The frame decoders written the plain way, one pixel at a time through the
// row-and-column cursor, as the reference for the fast ones.
struct PlainFrameDecoder {
    std::int32_t width;
    std::int32_t height;
    Pixels& pixels;
    RleCursor cursor;

    // With a width or height of 0 or less this is false from the start, as the cursor begins at 0,
    // 0, so nothing is drawn.
    bool inside() const { return cursor.x < width && cursor.y >= 0 && cursor.y < height; }
    // A pixel outside the frame is dropped but the cursor still moves, which is how runs that pass
    // the end are consumed without effect.
    void put(std::uint32_t pixel)
    {
        if (inside()) {
            pixels[static_cast<std::size_t>(cursor.y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(cursor.x)] = pixel;
        }
        cursor.advance(width, 1);
    }
    // Pixels not drawn are cleared, up to the end of the frame.
    void finish()
    {
        while (width >= 1 && inside()) {
            put(0);
        }
    }
};

// Reference for ASF runs: pairs of count and alpha, followed by one index per pixel unless the
// alpha is 0. Pixels past the frame's end are read and dropped, so such a run is no error.
bool plainAsf(const std::vector<std::uint8_t>& runs, std::int32_t width, std::int32_t height,
              const SpritePalette& palette, Pixels& pixels)
{
    PlainFrameDecoder out{width, height, pixels, {}};
    // A single byte left at the end can't form a pair and is ignored, not refused.
    for (std::size_t i = 0; i + 2 <= runs.size();) {
        const std::uint8_t count = runs[i];
        const std::uint8_t alpha = runs[i + 1];
        i += 2;
        // Checked before the run is drawn. The return skips finish(), so the pixels not yet drawn
        // keep the caller's values, and the fast decoder must leave the same buffer after a
        // refusal.
        if (alpha != 0 && runs.size() - i < count) {
            return false;
        }
        for (int k = 0; k < count; ++k) {
            out.put(alpha == 0 ? 0 : palette.withAlpha(runs[i++], alpha));
        }
    }
    out.finish();
    return true;
}

// Reference for MPC runs and, with `shadow`, for SHD. A code above 128 skips the code less 128;
// any other code is a pixel count, with index bytes following in MPC and kShadowPixel drawn in
// SHD. So 128 means 128 pixels, not a skip of 0.
bool plainMpc(const std::vector<std::uint8_t>& runs, std::int32_t width, std::int32_t height,
              const SpritePalette& palette, Pixels& pixels, bool shadow)
{
    PlainFrameDecoder out{width, height, pixels, {}};
    std::size_t i = 0;
    // Index pixels still owed by the current run. Each is drawn in its own pass of the loop, so
    // the end of the data and of the frame are tested before each one.
    int pending = 0;
    while (i < runs.size() && out.cursor.y < height) {
        if (pending > 0) {
            out.put(palette.opaque(runs[i++]));
            --pending;
            continue;
        }
        const std::uint8_t code = runs[i++];
        for (int k = 0; k < (code > 128 ? code - 128 : 0); ++k) {
            out.put(0);
        }
        if (code <= 128 && shadow) {
            for (int k = 0; k < code; ++k) {
                out.put(kShadowPixel);
            }
        } else if (code <= 128) {
            pending = code;
        }
    }
    out.finish();
    // Indexes still owed mean the run was cut by the end of the data or of the frame, and MPC
    // refuses both. SHD has no indexes to miss.
    return shadow || pending == 0;
}

// The decoders have a wide path on processors that have it and a plain one
// elsewhere: both are checked here, whatever this processor is.
template <typename Check>
void onBothDecoderPaths(Check check)
{
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide path where available" : "plain path");
        allowWideExpansionForTesting(wide);
        check();
        // Set back before the failure test below, so that an early return leaves the wide path
        // allowed for later tests.
        allowWideExpansionForTesting(true);
        // A failed ASSERT inside check() returns from check() alone, so the failure has to be
        // asked for here to keep the second pass from running.
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// Random run data, including damaged runs, on frames of every shape (also
// without width or height) and in buffers larger than the frame, whose
// pixels past the frame must stay as they were.
void checkFrameDecodersMatchThePlainDecoding()
{
    // The fixed seed gives the same sequence for both decoder paths, so a round number from a
    // failure message can be found again.
    std::mt19937 random(7);
    std::vector<std::uint8_t> paletteBytes(4 * 256);
    for (std::uint8_t& byte : paletteBytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    const std::int32_t sides[] = {-3, 0, 1, 2, 5, 17, 64};
    for (int round = 0; round < 3000; ++round) {
        const SpritePalette palette(paletteBytes.data(), static_cast<std::int32_t>(random() % 257));
        const std::int32_t width = sides[random() % std::size(sides)];
        const std::int32_t height = sides[random() % std::size(sides)];
        std::vector<std::uint8_t> runs(random() % 300);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // Mostly the codes a writer would produce, sometimes any byte.
            const int kind = static_cast<int>(random() % 8);
            // On average one byte in eight is 0, one 255 and one 128: the transparent and opaque
            // alphas of ASF and the edge codes of MPC. The others are random.
            runs[i] = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 128 : random());
        }
        // Sides of 0 or less give an area of 0, not a huge number from the conversion to size_t.
        // The buffer is then the 9 guard pixels alone, and none may change.
        const std::size_t area = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
        const Pixels dirty(area + 9, 0xDEADBEEFu);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << width << " x " << height);

        Pixels fast = dirty;
        Pixels plain = dirty;
        EXPECT_EQ(decodeAsfFrame(runs, width, height, palette, fast), plainAsf(runs, width, height, palette, plain));
        ASSERT_EQ(fast, plain) << "ASF";

        fast = dirty;
        plain = dirty;
        EXPECT_EQ(decodeMpcFrame(runs, width, height, palette, fast),
                  plainMpc(runs, width, height, palette, plain, false));
        ASSERT_EQ(fast, plain) << "MPC";

        fast = dirty;
        plain = dirty;
        decodeShdFrame(runs, width, height, fast);
        plainMpc(runs, width, height, palette, plain, true);
        ASSERT_EQ(fast, plain) << "SHD";
    }
}

TEST(SpriteDecoders, FrameDecodersMatchThePlainDecoding)
{
    onBothDecoderPaths(checkFrameDecodersMatchThePlainDecoding);
}

// Whole index runs of every length around the decoders' step sizes (one
// to four pixels, sixteen and sixty-four), opaque and translucent, some
// ending exactly at the frame's last pixel and some cut by it, with indexes
// past a short palette, in exact-size run data so the sanitizer sees any
// read past a run.
void checkLongAndShortIndexRunsMatchThePlainDecoding()
{
    std::mt19937 random(11);
    std::vector<std::uint8_t> paletteBytes(4 * 256);
    for (std::uint8_t& byte : paletteBytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    const SpritePalette palette(paletteBytes.data(), 200);
    const int lengths[] = {1, 2, 3, 4, 5, 15, 16, 17, 31, 47, 63, 64, 65, 100, 127, 128, 129, 200, 255};
    for (const int length : lengths) {
        for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{77}}) {
            // 13 x 23 pixels: a leading skip of 7, then runs of the length
            // up to and past the frame's end.
            const std::int32_t width = 13;
            const std::int32_t height = 23;
            std::vector<std::uint8_t> asf = {7, 0};
            std::vector<std::uint8_t> mpc = {128 + 7};
            // The frame has 299 pixels, 292 after the skip. Runs of 4 end exactly at its last
            // pixel (73 x 4), while runs of 5 fill 290 and the next is cut after 2 pixels, which
            // ASF accepts and MPC refuses.
            for (int filled = 7; filled < width * height + length; filled += length) {
                asf.push_back(static_cast<std::uint8_t>(length));
                asf.push_back(alpha);
                // An MPC index run holds at most 128 pixels; the rest of a longer run is written
                // below as a skip.
                mpc.push_back(static_cast<std::uint8_t>(std::min(length, 128)));
                for (int k = 0; k < length; ++k) {
                    const auto index = static_cast<std::uint8_t>(random());
                    asf.push_back(index);
                    if (k < 128) {
                        mpc.push_back(index);
                    }
                }
                if (length > 128) {
                    // For a length of 200 the code is 200, a skip of 72, so 128 + 72 pixels are
                    // covered and both formats stay in step.
                    mpc.push_back(static_cast<std::uint8_t>(128 + length - 128));
                }
            }
            SCOPED_TRACE(testing::Message() << "runs of " << length << ", alpha " << int{alpha});
            const std::size_t area = std::size_t(width) * height;
            // 70 pixels after the frame are more than the largest step of 64, so a full step
            // written from the frame's end would show.
            const Pixels dirty(area + 70, 0xDEADBEEFu);
            Pixels fast = dirty;
            Pixels plain = dirty;
            // A vector grown by push_back may have spare room, where a read past the end could go
            // unnoticed, so a fresh copy is decoded.
            const std::vector<std::uint8_t> exactAsf(asf);
            EXPECT_EQ(decodeAsfFrame(exactAsf, width, height, palette, fast),
                      plainAsf(exactAsf, width, height, palette, plain));
            ASSERT_EQ(fast, plain) << "ASF";
            if (alpha == 255) {
                fast = dirty;
                plain = dirty;
                const std::vector<std::uint8_t> exactMpc(mpc);
                EXPECT_EQ(decodeMpcFrame(exactMpc, width, height, palette, fast),
                          plainMpc(exactMpc, width, height, palette, plain, false));
                ASSERT_EQ(fast, plain) << "MPC";
            }
        }
    }
}

TEST(SpriteDecoders, LongAndShortIndexRunsMatchThePlainDecoding)
{
    onBothDecoderPaths(checkLongAndShortIndexRunsMatchThePlainDecoding);
}

// Every run length from 0 to 40 (around the decoders' step sizes and span
// classes), transparent, opaque and translucent, between runs of random
// kinds and lengths, so that runs start and end at every place in a row,
// cross row ends and run past the frame's last pixel; each run data is also
// decoded cut after every byte, a truncated index run included.
void checkEveryRunLengthMatchesThePlainDecoding()
{
    std::mt19937 random(23);
    std::vector<std::uint8_t> paletteBytes(4 * 256);
    for (std::uint8_t& byte : paletteBytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    const SpritePalette palette(paletteBytes.data(), 240);
    enum class Kind { Transparent, Opaque, Translucent };
    const std::int32_t width = 13;
    const std::int32_t height = 7;
    const std::size_t area = std::size_t(width) * height;
    for (int length = 0; length <= 40; ++length) {
        for (const Kind kind : {Kind::Transparent, Kind::Opaque, Kind::Translucent}) {
            std::vector<std::uint8_t> asf;
            std::vector<std::uint8_t> mpc;
            // Appends a run to both formats with the same indexes. MPC can't store the alpha of
            // 90, so a translucent run becomes an opaque one there.
            auto addRun = [&](int count, Kind runKind) {
                const std::uint8_t alpha = runKind == Kind::Transparent ? 0 : runKind == Kind::Opaque ? 255 : 90;
                asf.push_back(static_cast<std::uint8_t>(count));
                asf.push_back(alpha);
                if (runKind == Kind::Transparent) {
                    if (count > 0) {  // a skip of 0 is an index run of 128 in MPC
                        mpc.push_back(static_cast<std::uint8_t>(128 + count));
                    }
                    return;
                }
                mpc.push_back(static_cast<std::uint8_t>(count));
                for (int k = 0; k < count; ++k) {
                    const auto index = static_cast<std::uint8_t>(random());
                    asf.push_back(index);
                    mpc.push_back(index);
                }
            };
            // `other` is at least 1, so the loop advances even when the tested length is 0. It
            // covers at least 40 pixels more than the frame's 91.
            for (std::size_t filled = 0; filled < area + 40;) {
                addRun(length, kind);
                const int other = 1 + static_cast<int>(random() % 20);
                addRun(other, static_cast<Kind>(random() % 3));
                filled += static_cast<std::size_t>(length + other);
            }
            SCOPED_TRACE(testing::Message() << "runs of " << length << ", kind " << static_cast<int>(kind));
            const Pixels dirty(area + 70, 0xDEADBEEFu);
            // Goes from no data to all of it. A cut after a count byte leaves a lone byte that is
            // ignored, while a cut among the indexes must be refused, with the same pixels left
            // behind by both decoders.
            for (std::size_t cut = 0; cut <= asf.size(); ++cut) {
                const std::vector<std::uint8_t> runs(asf.begin(), asf.begin() + static_cast<std::ptrdiff_t>(cut));
                Pixels fast = dirty;
                Pixels plain = dirty;
                ASSERT_EQ(decodeAsfFrame(runs, width, height, palette, fast),
                          plainAsf(runs, width, height, palette, plain))
                    << "ASF cut after " << cut;
                ASSERT_EQ(fast, plain) << "ASF cut after " << cut;
            }
            if (kind == Kind::Translucent) {
                continue;  // MPC has no alpha
            }
            for (std::size_t cut = 0; cut <= mpc.size(); ++cut) {
                const std::vector<std::uint8_t> runs(mpc.begin(), mpc.begin() + static_cast<std::ptrdiff_t>(cut));
                Pixels fast = dirty;
                Pixels plain = dirty;
                ASSERT_EQ(decodeMpcFrame(runs, width, height, palette, fast),
                          plainMpc(runs, width, height, palette, plain, false))
                    << "MPC cut after " << cut;
                ASSERT_EQ(fast, plain) << "MPC cut after " << cut;
            }
        }
    }
}

TEST(SpriteDecoders, EveryRunLengthMatchesThePlainDecoding)
{
    onBothDecoderPaths(checkEveryRunLengthMatchesThePlainDecoding);
}

// Checks that a decoded record is self-consistent: what a loader may rely on.
void expectValidSprite(const DecodedSprite& sprite)
{
    ASSERT_GE(sprite.frameCount, 1);
    ASSERT_EQ(sprite.frames.size(), static_cast<std::size_t>(sprite.frameCount));
    ASSERT_GE(sprite.directions, 1);
    for (const DecodedSpriteFrame& frame : sprite.frames) {
        // A blank frame may have size 0 (MPC) or the file's size (ASF), so no rule links its size
        // to its pixels.
        if (frame.pixels.empty()) {
            continue;
        }
        ASSERT_GE(frame.width, 1);
        ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
        // A pixel with alpha 0 must be 0 altogether, so that no colour from a palette entry or an
        // uncleared buffer is left in it.
        const bool transparentAreZero = std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t pixel) {
            return (pixel >> 24) != 0 || pixel == 0;
        });
        ASSERT_TRUE(transparentAreZero);
    }
}

TEST(SpriteDecoders, FuzzedFilesFailOrDecodeCleanly)
{
    MpcOptions relative;
    relative.relativeOffsets = true;
    // The seeds cover both ASF versions, a 60-byte header, both MPC offset layouts, blank frames
    // and SHD, so the damage starts from different paths through the decoder.
    const std::vector<Bytes> seeds = {
        encodeAsf(12, 9, {makeAsfFrame(12, 9, 1), {}, makeAsfFrame(12, 9, 2)}).bytes,
        encodeAsf(12, 9, {makeAsfFrame(12, 9, 3)}, AsfOptions{true, 60, 3, 80, 1, 2, {}}).bytes,
        encodeMpc({makeMpcFrame(12, 9, 1), {}, makeMpcFrame(3, 20, 2)}).bytes,
        encodeMpc({makeMpcFrame(12, 9, 1), makeMpcFrame(6, 6, 2)}, relative).bytes,
        encodeShd({makeShadowFrame(12, 9, 1), makeShadowFrame(4, 4, 2)}).bytes,
    };
    std::mt19937 random(42);
    int decodedCount = 0;
    for (const Bytes& seed : seeds) {
        // The last length is the whole seed, so the undamaged file is decoded too.
        for (std::size_t length = 0; length <= seed.size(); ++length) {
            bool ok = false;
            const DecodedSprite sprite = decode(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(length)), &ok);
            if (ok) {
                expectValidSprite(sprite);
                ++decodedCount;
            }
        }
        for (int round = 0; round < 200; ++round) {
            Bytes mutated = seed;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Changes follow one another on the same bytes, so a later one may work on a
                // shortened file. The size can't reach 0, as the resize keeps at least one byte,
                // and the remainder stays defined.
                const std::size_t at = random() % mutated.size();
                switch (random() % 3) {
                case 0:
                    mutated[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:  // a word set to an interesting value
                    if (at + 4 <= mutated.size()) {
                        const std::int32_t values[] = {0, -1, 1, INT_MAX, INT_MIN, 20, 128, 10000};
                        // The position is rounded down to a multiple of 4, where the header words
                        // lie: 10 becomes 8. The range test on the unrounded position covers the
                        // rounded one.
                        putWord(mutated, at & ~std::size_t{3}, values[random() % 8]);
                    }
                    break;
                default:
                    mutated.resize(at + 1);
                    break;
                }
            }
            bool ok = false;
            const DecodedSprite sprite = decode(mutated, &ok);
            if (ok) {
                expectValidSprite(sprite);
                ++decodedCount;
            }
        }
    }
    // Without this, a decoder that refused all input would pass, because the consistency check
    // runs just on accepted files.
    EXPECT_GT(decodedCount, 0);
}

}  // namespace
