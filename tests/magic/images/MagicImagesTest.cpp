// The pictures of a magic definition, read from real files in a temporary
// pack: which folders and variants are tried, what is refused, what is
// trimmed and measured after loading, and which handles live on.
#include "MagicFixture.h"
#include "MagicSpriteBuilder.h"
#include "SpriteFileWriter.h"
#include "SpriteFixtures.h"

#include "effects/Effect.h"
#include "magic/images/MagicImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace MagicTest {
namespace {

using TestSupport::framesOf;

// Adds two sprite writers to the fixture. writeMarginSprite serves the tests that depend on
// pixels, while writeCounted serves those that need to tell which file was read, since a distinct
// frame count identifies it.
class MagicImagesTest : public MagicFixture {
protected:
    // A sprite of `frames` frames, `directions` directions, each frame 8 x 8
    // with a visible 2 x 3 block and transparent margins.
    void writeMarginSprite(const std::string& path, int frames, int directions = 1) const
    {
        std::vector<SpriteFixtures::SpriteFrame> list;
        for (int i = 0; i < frames; ++i) {
            SpriteFixtures::SpriteFrame frame{8, 8, {}};
            frame.pixels.assign(64, 0u);
            // The block moves right by one column per frame and starts over after three: frame 0
            // fills columns 2 and 3, frame 2 columns 4 and 5, frame 3 columns 2 and 3 again. Rows
            // 3 to 5 stay fixed, so a margin is left on all sides. The shade 0x10 * (i + 1) fits
            // its low byte up to 15 frames.
            for (int y = 3; y < 6; ++y)
                for (int x = 2 + i % 3; x < 4 + i % 3; ++x)
                    frame.pixels[static_cast<std::size_t>(y * 8 + x)] = 0xFF000000u | static_cast<std::uint32_t>(0x10 * (i + 1));
            list.push_back(frame);
        }
        SpriteFixtures::AsfOptions options;
        options.directions = directions;
        const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(8, 8, list, options).bytes;
        // The length is passed along because encoded sprites may hold zero bytes, which would end
        // a plain C string early.
        writePack(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void writeCounted(const std::string& path, int frames) { TestSupport::writeCountedAsf(dir, "assets/pack/" + path, frames); }
};

// No two files here have the same number of frames, so a slot filled from another slot's file or
// from the wrong folder shows up as a wrong count: an action read from the effect folder would
// give 11 instead of 2.
TEST_F(MagicImagesTest, EachSlotReadsItsCategoryFoldersThroughTheVariants)
{
    writeCounted("asf/effect/fire.asf", 3);
    writeCounted("asf/effect/boom.asf", 4);
    writeCounted("asf/effect/super.asf", 5);
    writeCounted("asf/effect/leap.asf", 6);
    writeCounted("asf/effect/hitfly.asf", 7);
    writeCounted("asf/effect/hitvanish.asf", 9);
    writeCounted("asf/character/cast.asf", 2);
    writeCounted("asf/effect/cast.asf", 11);  // the wrong category's folder
    writeMagic("fire.ini", MagicIniText()
                               .init("FlyingImage", "fire.mpc")
                               .init("VanishImage", "boom.asf")
                               .init("SuperModeImage", "super.asf")
                               .init("LeapImage", "leap.asf")
                               .init("HitCountFlyingImage", "hitfly.asf")
                               .init("HitCountVanishImage", "hitvanish.asf")
                               .init("ActionFile", "cast.asf")
                               .init("UseActionFile", "missing.asf"));
    const auto magic = load("fire.ini");
    ASSERT_TRUE(magic->loaded);
    const MagicSprites& s = magic->sprites;
    EXPECT_EQ(framesOf(s.flying), 3u) << "fire.mpc found as asf\\effect\\fire.asf";
    EXPECT_EQ(framesOf(s.vanish), 4u);
    EXPECT_EQ(framesOf(s.superMode), 5u);
    EXPECT_EQ(framesOf(s.leap), 6u);
    EXPECT_EQ(framesOf(s.hitCountFlying), 7u);
    EXPECT_EQ(framesOf(s.hitCountVanish), 9u);
    EXPECT_EQ(framesOf(s.action), 2u) << "actions come from the character folders";
    EXPECT_FALSE(s.actionShadow) << "empty key";
    EXPECT_FALSE(s.useAction) << "missing file: the magic still loads";
}

// The two files sit exactly where the climbing names would lead from asf/effect: two steps up
// reach x.asf, one step up reaches asf/x.asf. An empty result therefore means the name was
// refused, not that the file was missing.
TEST_F(MagicImagesTest, NamesThatLeaveThePackAndOversizedFilesLoadNothing)
{
    writeCounted("x.asf", 3);
    writeCounted("asf/x.asf", 3);
    EXPECT_FALSE(loadMagicPicture("..\\..\\x.asf", MagicImageCategory::Effect));
    EXPECT_FALSE(loadMagicPicture("../x.asf", MagicImageCategory::Effect));
    EXPECT_FALSE(loadMagicPicture("/etc/x", MagicImageCategory::Effect));
    EXPECT_FALSE(loadMagicPicture("", MagicImageCategory::Effect));

    // One byte over the cap: skipped without reading (a sparse file, so
    // nothing is written either), while the same file at its size loads.
    writeCounted("asf/effect/big.asf", 3);
    ASSERT_TRUE(loadMagicPicture("big.asf", MagicImageCategory::Effect));
    const std::filesystem::path big = dir / "assets/pack/asf/effect/big.asf";
    // Growing the file keeps its valid sprite data at the front, so the size is what changes the
    // outcome of the second load. The cast comes before the addition so that the sum is made in
    // the wide type.
    std::filesystem::resize_file(big, static_cast<std::uintmax_t>(kMagicImageReadLimit) + 1);
    EXPECT_FALSE(loadMagicPicture("big.asf", MagicImageCategory::Effect));
}

// The same pixels are written under both folders, so the difference in size comes from the slot
// that loads them. Trimming cuts frame 0 from 8 x 8 to its visible block, 2 wide and 3 high; the
// flying sprite keeps the full 8.
TEST_F(MagicImagesTest, ActionSpritesAreTrimmedAndEffectSpritesAreNot)
{
    writeMarginSprite("asf/character/act.asf", 2);
    writeMarginSprite("asf/effect/act.asf", 2);
    writeMagic("act.ini", MagicIniText()
                              .init("ActionFile", "act.asf")
                              .init("ActionShadowFile", "act.asf")
                              .init("UseActionFile", "act.asf")
                              .init("FlyingImage", "act.asf"));
    const auto magic = load("act.ini");
    for (const IMPImagePtr& trimmed : {magic->sprites.action, magic->sprites.actionShadow, magic->sprites.useAction}) {
        ASSERT_TRUE(trimmed);
        ASSERT_EQ(trimmed->frames.size(), 2u);
        EXPECT_EQ(trimmed->frames[0].width, 2);
        EXPECT_EQ(trimmed->frames[0].height, 3);
    }
    ASSERT_TRUE(magic->sprites.flying);
    EXPECT_EQ(magic->sprites.flying->frames[0].width, 8);
}

// The four slots name one file yet must end up with different measured flags, which works only if
// each slot holds an image object of its own. A shared image would mark superMode as soon as
// flying was measured.
TEST_F(MagicImagesTest, DirectionCompensationMeasuresTheFlyingSprites)
{
    // Eight frames over eight directions leave one frame for each direction.
    writeMarginSprite("asf/effect/dirs.asf", 8, 8);
    struct Case {
        const char* label;
        const char* compensation;
        bool pathLevel;
        bool flyingAndLeap;
        bool vanish;
    };
    const Case cases[] = {
        {"1 without a path level", "1", false, true, false},
        {"1 with a MoveKind 17 level", "1", true, true, true},
        {"2 measures nothing", "2", true, false, false},
        {"0 measures nothing", "0", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MagicIniText text;
        text.init("FlyingImage", "dirs.asf")
            .init("VanishImage", "dirs.asf")
            .init("LeapImage", "dirs.asf")
            .init("SuperModeImage", "dirs.asf")
            .init("FlyingImageDirectionCompensation", c.compensation)
            .init("MoveKind", "2");
        // The magic's base MoveKind stays 2 and just level 7 gets 17, so the vanish sprite is
        // measured only if the levels are examined too.
        if (c.pathLevel)
            text.level(7, "MoveKind", "17");
        writeMagic("dirs.ini", text);
        const auto magic = load("dirs.ini");
        const MagicSprites& s = magic->sprites;
        ASSERT_TRUE(s.flying && s.vanish && s.leap && s.superMode);
        EXPECT_EQ(s.flying->rotationCalibrationComputed, c.flyingAndLeap);
        EXPECT_EQ(s.leap->rotationCalibrationComputed, c.flyingAndLeap);
        EXPECT_EQ(s.vanish->rotationCalibrationComputed, c.vanish);
        EXPECT_FALSE(s.superMode->rotationCalibrationComputed);
        if (c.flyingAndLeap) {
            EXPECT_NE(s.flying->rotationCalibration, nullptr) << "eight directions of visible frames";
            EXPECT_EQ(s.flying->frames[0].image, nullptr) << "measured from pixels, before any texture";
        }
    }
}

// Follows the shared ownership of one sprite. Before the reload three handles point to it: the
// test's, the magic's and the effect's. The reload replaces the magic's handle, which leaves two,
// and the sprite lives on for the effect.
TEST_F(MagicImagesTest, ReloadGivesFreshHandlesWhileALiveEffectKeepsItsOwn)
{
    writeCounted("asf/effect/fire.asf", 3);
    writeMagic("fire.ini", MagicIniText().init("FlyingImage", "fire.asf"));
    const auto magic = load("fire.ini");
    const IMPImagePtr first = magic->sprites.flying;
    ASSERT_TRUE(first);
    Effect live;
    live.magic = *magic;
    EXPECT_EQ(live.magic.sprites.flying, first) << "copies share the sprites";

    magic->loadFromFile("fire.ini");
    ASSERT_TRUE(magic->sprites.flying);
    EXPECT_NE(magic->sprites.flying, first);
    EXPECT_EQ(live.magic.sprites.flying, first);
    EXPECT_EQ(first.use_count(), 2) << "the test's and the effect's";

    magic->releaseResources();
    EXPECT_FALSE(magic->sprites.flying);
    EXPECT_EQ(magic->FlyingImage, "fire.asf") << "names stay";
}

// The icon's file lies under mpc/magic although its name ends in .asf, so the folder search does
// not depend on the extension.
TEST_F(MagicImagesTest, ImageAndIconLoadOnDemandFromTheMagicFolders)
{
    writeCounted("asf/magic/big.asf", 4);
    writeCounted("mpc/magic/small.asf", 2);
    writeMagic("menu.ini", MagicIniText().init("Image", "big.asf").init("Icon", "small.asf"));
    const auto magic = load("menu.ini");
    const IMPImagePtr image = magic->loadImage();
    EXPECT_EQ(framesOf(image), 4u);
    EXPECT_EQ(framesOf(magic->loadIcon()), 2u);
    // The first image is still held, so the second cannot reuse its address and the pointers
    // differ only if a new object was made.
    EXPECT_NE(magic->loadImage(), image) << "loaded on each call, not kept";
    EXPECT_EQ(image.use_count(), 1);

    // The name is read at call time: clearing it takes effect without a reload.
    magic->Icon.clear();
    EXPECT_FALSE(magic->loadIcon());
}

// The number is the run of digits just before the last dot of the character's file name, or at its
// end if there is no dot; with no digits there, 1 is used. It is copied as text, so npc05 gives
// cast05, not cast5. For p2.a.ini the last dot follows "a", so the 2 does not count.
TEST(NumberedActionFile, InsertsTheCharacterNumberBeforeTheExtension)
{
    struct Case {
        const char* action;
        const char* npcIni;
        const char* expected;
    };
    const Case cases[] = {
        {"magic\\cast.asf", "npc12.ini", "magic\\cast12.asf"},
        {"magic\\cast.asf", "hero.ini", "magic\\cast1.asf"},
        {"magic/cast.asf", "a7b.ini", "magic/cast1.asf"},  // digits not right before the dot
        {"magic/cast.asf", "npc05", "magic/cast05.asf"},    // no dot: the digits ending the name
        {"magic.d\\cast", "npc3.ini", "magic.d\\cast3"},    // a dot only in the folder: appended
        {"cast", "npc3.ini", "cast3"},
        {"cast.x.asf", "p2.a.ini", "cast.x1.asf"},          // the last dots count
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberedActionFile(c.action, c.npcIni), c.expected) << c.action << " + " << c.npcIni;
}

// Adds characters and a view of the world's image cache to the sprite helpers. The cache shows
// which names were requested, so startWorld must run before asked is called.
class ActionSpriteTest : public MagicImagesTest {
protected:
    std::shared_ptr<NPC> character(std::int32_t kind, const std::string& ini)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = kind;
        npc->NPCIni = ini;
        return npc;
    }
    // A name counts as asked even if no sprite was found: cast1.asf has no file in the next test
    // and is still expected here. Using count keeps the check from adding an entry itself.
    bool asked(const std::string& name) { return world->npcs->imageCache().count(name) != 0; }
};

TEST_F(ActionSpriteTest, APlayerCharacterGetsItsOwnNumberedSprite)
{
    startWorld(false);
    writeCounted("asf/character/magic/cast12.asf", 5);
    // The magic is built by hand with no action sprite loaded, so a sprite returned here can come
    // only from the numbered file. For hero.ini the number falls back to 1, and with no cast1.asf
    // in the pack the result is empty.
    Magic magic;
    magic.ActionFile = "magic\\cast.asf";
    EXPECT_EQ(framesOf(magic.actionSpriteForUser(character(2, "npc12.ini"))), 5u);
    EXPECT_TRUE(asked("magic\\cast12.asf"));
    EXPECT_FALSE(magic.actionSpriteForUser(character(2, "hero.ini")));
    EXPECT_TRUE(asked("magic\\cast1.asf"));

    magic.ActionFile.clear();
    EXPECT_FALSE(magic.actionSpriteForUser(character(2, "npc12.ini")));
}

TEST_F(ActionSpriteTest, OtherwiseTheDefinitionsOwnSprite)
{
    startWorld(false);
    Magic magic;
    magic.ActionFile = "magic\\cast.asf";
    EXPECT_FALSE(magic.actionSpriteForUser(character(1, "npc12.ini"))) << "another Kind";
    EXPECT_FALSE(magic.actionSpriteForUser(nullptr));
    EXPECT_TRUE(world->npcs->imageCache().empty()) << "nothing asked of the character folders";

    // A loaded action sprite wins over the numbered file: even a character of Kind 2 with a number
    // in its name gets it, and the cache stays empty.
    magic.sprites.action = TestSupport::memorySprite(3);
    EXPECT_EQ(magic.actionSpriteForUser(character(2, "npc12.ini")), magic.sprites.action);
    EXPECT_TRUE(world->npcs->imageCache().empty());

    // This step comes last because the cache checks above need the world. The action sprite is
    // dropped as well, otherwise it would be returned before the missing world mattered.
    world.reset();
    magic.sprites.action.reset();
    EXPECT_FALSE(magic.actionSpriteForUser(character(2, "npc12.ini"))) << "no game manager";
}

}  // namespace
}  // namespace MagicTest
