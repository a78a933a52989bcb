// IMPImages read from resource files in a pack folder: every format by its
// resource path, the path variants with damaged candidates passed over,
// missing, empty and damaged files failing cleanly, and single pictures
// wrapped unprobed.
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/routing/RoutingState.h"

#include "IMPTextureFixture.h"
#include "SpriteFixtures.h"
#include "TempDir.h"
#include "image/PictureFixtures.h"

#include <string>

namespace {

using namespace SpriteFixtures;
using PictureFixtures::makeOpaqueGradient;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Runs each test on a started engine with a temporary folder as the active pack root, so resource
// paths such as "asf/hero.asf" resolve to files the test has just written with addFile.
class IMPImageFilesTest : public IMPTextureTest::EngineFacadeTest {
protected:
    void SetUp() override
    {
        // The root is set before the engine starts and cleared after it has stopped; TearDown
        // undoes the steps in reverse.
        File::setActivePackRoot(pack.path().string());
        EngineFacadeTest::SetUp();
    }
    void TearDown() override
    {
        // The builder is global and outlives the test that installed it. Left in place, it would
        // change which files later tests load.
        IMP::setSpritePathVariantBuilder(nullptr);
        EngineFacadeTest::TearDown();
        File::setActivePackRoot("");
    }

    void addFile(std::string_view path, const Bytes& bytes)
    {
        // The length is passed along explicitly, so zero bytes inside the data are written too,
        // and an empty buffer makes an empty file.
        pack.writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    TestSupport::TempDir pack;
};

// The variants a pack of this test keeps a sprite under.
std::vector<std::string> damagedThenGoodVariants(const std::string& path)
{
    // The requested path comes first, then two fixed candidates. The last one should not be
    // reached, since the one before it loads.
    return {path, "asf/good.mpc", "asf/unused.mpc"};
}

TEST_F(IMPImageFilesTest, EveryFormatLoadsByResourcePath)
{
    const std::vector<SpriteFrame> mpcFrames = {makeMpcFrame(8, 6, 1), makeMpcFrame(8, 6, 2), makeMpcFrame(8, 6, 3)};
    const PictureFixtures::Picture picture = makeOpaqueGradient(5, 3);
    const Bytes png = PictureFixtures::encodePng(picture);
    addFile("asf/hero.asf", encodeAsf(6, 4, {makeAsfFrame(6, 4, 1), makeAsfFrame(6, 4, 2)}).bytes);
    addFile("mpc/tree.mpc", encodeMpc(mpcFrames).bytes);
    addFile("mpc/tree.shd", encodeShd({makeShadowFrame(4, 4, 1)}).bytes);
    addFile("asf/effect.imp", encodeImp(2, 50, {}, {{1, 2, 0, png}, {0, 0, 0, {}}}));
    addFile("ui/button.png", png);

    struct Case {
        const char* path;
        std::size_t frames;
    };
    // Each format goes through four entry points: the lookup with variants, the exact path, a load
    // into an existing image, and the load that checks for the file first. All must find the same
    // number of frames.
    for (const Case c : {Case{"asf/hero.asf", 2}, Case{"mpc/tree.mpc", 3}, Case{"mpc/tree.shd", 1},
                         Case{"asf/effect.imp", 2}, Case{"ui/button.png", 1}}) {
        SCOPED_TRACE(c.path);
        const IMPImagePtr byVariants = IMP::createIMPImage(c.path, false);
        // Stops the test on a null image, since the next lines dereference it.
        ASSERT_TRUE(byVariants);
        EXPECT_EQ(byVariants->frames.size(), c.frames);
        EXPECT_FALSE(byVariants->frames.front().image);  // no texture before the first draw
        const IMPImagePtr exact = IMP::createIMPImageFromFile(c.path, false);
        ASSERT_TRUE(exact);
        EXPECT_EQ(exact->frames.size(), c.frames);
        auto reloaded = std::make_shared<IMPImage>();
        EXPECT_TRUE(IMP::loadIMPImageFromFile(reloaded, c.path, false));
        EXPECT_EQ(reloaded->frames.size(), c.frames);
        auto ifExists = std::make_shared<IMPImage>();
        EXPECT_TRUE(IMP::loadIMPImageIfExists(ifExists, c.path, true));
        // The last call passed true, which makes textures during the load, so the first frame has
        // one before anything is drawn.
        EXPECT_TRUE(ifExists->frames.front().image);
    }

    // A sprite read from its file draws its pixels at its anchor.
    const IMPImagePtr tree = IMP::createIMPImage("mpc/tree.mpc", false);
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image texture = IMP::getFrame(tree, 1, &offsetX, &offsetY);
    // The expected pixels come from the second source frame, so a mix-up between frames would be
    // noticed.
    expectDrawnPixels(texture, offsetX, offsetY, 8, 6, {mpcFrames[1].pixels.begin(), mpcFrames[1].pixels.end()});
    const IMPImagePtr effect = IMP::createIMPImage("asf/effect.imp", false);
    // 1 and 2 are the offsets written into the IMP file for its first frame.
    expectDrawnPixels(IMP::getFrame(effect, 0), 1, 2, picture.width, picture.height, picture.pixels);
}

TEST_F(IMPImageFilesTest, VariantsAreTriedInOrderPastDamagedFiles)
{
    const std::vector<SpriteFrame> frames = {makeMpcFrame(5, 5, 7)};
    addFile("asf/damaged.asf", Bytes(200, 0x5A));
    addFile("asf/good.mpc", encodeMpc(frames).bytes);
    // Two 3 x 3 frames against the single 5 x 5 frame of good.mpc: the frame count tells which
    // candidate was loaded.
    addFile("asf/unused.mpc", encodeMpc({makeMpcFrame(3, 3, 1), makeMpcFrame(3, 3, 2)}).bytes);

    // Without a builder only the path itself is tried.
    EXPECT_FALSE(IMP::createIMPImage("asf/damaged.asf", false));
    IMP::setSpritePathVariantBuilder(damagedThenGoodVariants);
    // The damaged file exists but fails to load, so the search goes on to good.mpc, whose single
    // frame is then compared pixel by pixel.
    const IMPImagePtr image = IMP::createIMPImage("asf/damaged.asf", false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frames.size(), 1u);
    EXPECT_EQ(image->frames[0].pixels, frames[0].pixels);
    // The exact-path loaders never look at variants.
    EXPECT_FALSE(IMP::createIMPImageFromFile("asf/damaged.asf", false));
}

TEST_F(IMPImageFilesTest, MissingEmptyAndDamagedFilesFailCleanly)
{
    const Bytes mpc = encodeMpc({makeMpcFrame(9, 9, 1), makeMpcFrame(9, 9, 2)}).bytes;
    const Bytes png = PictureFixtures::encodePng(makeOpaqueGradient(4, 4));
    Bytes truncatedImp = encodeImp(1, 0, {}, {{0, 0, 0, png}});
    // The cut takes the end of the only picture, so the size stored in its record now reaches past
    // the end of the file.
    truncatedImp.resize(truncatedImp.size() - 5);
    addFile("empty.mpc", {});
    // 15 bytes is one short of the least the loader looks at.
    addFile("short.mpc", Bytes(mpc.begin(), mpc.begin() + 15));
    addFile("truncated.mpc", Bytes(mpc.begin(), mpc.end() - 30));
    addFile("garbage.asf", Bytes(300, 0xC3));
    addFile("truncated.imp", truncatedImp);
    // Writing a file inside it makes "folder" a directory, so the last path below exists but is
    // not a readable file.
    addFile("folder/inside.txt", Bytes(3, 'x'));

    for (const char* path :
         {"missing.mpc", "empty.mpc", "short.mpc", "truncated.mpc", "garbage.asf", "truncated.imp", "folder"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IMP::createIMPImage(path, false));
        EXPECT_FALSE(IMP::createIMPImageFromFile(path, false));
        auto image = std::make_shared<IMPImage>();
        EXPECT_FALSE(IMP::loadIMPImageFromFile(image, path, false));
        // A failed load must leave no frames behind. The same image is then used again, this time
        // asking for textures.
        EXPECT_TRUE(image->frames.empty());
        EXPECT_FALSE(IMP::loadIMPImageIfExists(image, path, true));
    }

    // Asking whether a file exists first keeps a miss out of the log.
    CaptureStderr();
    auto image = std::make_shared<IMPImage>();
    EXPECT_FALSE(IMP::loadIMPImageIfExists(image, "missing.mpc", false));
    // This file exists, so the refusal is due to the null image, and it too must be silent.
    EXPECT_FALSE(IMP::loadIMPImageIfExists(nullptr, "truncated.mpc", false));
    EXPECT_EQ(GetCapturedStderr(), "");
    CaptureStderr();
    EXPECT_FALSE(IMP::loadIMPImageFromFile(image, "missing.mpc", false));
    // The plain load does report the miss. Only the start of the message is compared.
    EXPECT_NE(GetCapturedStderr().find("Can not open file(rb) "), std::string::npos);
}

TEST_F(IMPImageFilesTest, PictureFilesAreWrappedAsTheyAre)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(7, 5);
    const Bytes png = PictureFixtures::encodePng(picture);
    addFile("ui/panel.png", png);
    addFile("ui/broken.png", Bytes(50, 0x11));
    addFile("ui/empty.png", {});

    const IMPImagePtr later = IMP::createPictureImageFromFile("ui/panel.png", false);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->directions, 1);
    EXPECT_EQ(later->interval, 0);
    ASSERT_EQ(later->frames.size(), 1u);
    // The file's bytes are stored unchanged as the encoded picture; decoding waits until getFrame
    // asks for the texture.
    EXPECT_EQ(later->frames[0].encodedBytes, png);
    EXPECT_EQ(later->frames[0].encodedSize, std::int32_t(png.size()));
    expectDrawnPixels(IMP::getFrame(later, 0), 0, 0, picture.width, picture.height, picture.pixels);

    const IMPImagePtr now = IMP::createPictureImageFromFile("ui/panel.png", true);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->frames[0].image);
    // With textures made at load, the encoded bytes are dropped and their size goes back to 0
    // along with them.
    EXPECT_TRUE(now->frames[0].encodedBytes.empty());
    EXPECT_EQ(now->frames[0].encodedSize, 0);

    // Content is not probed: bytes that do not decode are kept, and the
    // frame turns blank when first drawn.
    const IMPImagePtr broken = IMP::createPictureImageFromFile("ui/broken.png", true);
    ASSERT_TRUE(broken);
    // Asking for a texture at once does not turn a failed decode into a failed load here: the
    // image is returned with its 50 bytes and no texture.
    EXPECT_FALSE(broken->frames[0].image);
    EXPECT_EQ(broken->frames[0].encodedSize, 50);
    EXPECT_FALSE(IMP::getFrame(broken, 0));

    EXPECT_FALSE(IMP::createPictureImageFromFile("ui/empty.png", true));
    EXPECT_FALSE(IMP::createPictureImageFromFile("ui/missing.png", false));
    // "ui" exists as the folder of the files written above, and a folder is refused like a missing
    // file.
    EXPECT_FALSE(IMP::createPictureImageFromFile("ui", false));
}

}  // namespace
