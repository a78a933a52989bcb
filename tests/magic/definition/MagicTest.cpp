/*
 * Checks the magic definition as a value: its defaults, the folding of file keys, copying,
 * assignment, copyValuesFrom and loading a second time. The copy tests start from
 * linkedDefinition, which loads bolt.ini with spark.ini as its FlyMagic and attaches a sprite.
 * They then compare link pointers or watch weak pointers to see which definitions own the linked
 * magics and when those are let go.
 */
#include "MagicFixture.h"

#include "magic/definition/MagicFileKey.h"

namespace MagicTest {
namespace {

using MagicCopyTest = MagicFixture;

TEST(MagicDefaults, DefaultConstructedDefinition)
{
    const Magic magic;
    EXPECT_FALSE(magic.loaded);
    EXPECT_EQ(magic.ParasiticInterval, 1000);
    EXPECT_EQ(magic.BounceFlySpeed, 32);
    EXPECT_EQ(magic.JumpMoveSpeed, 32);
    EXPECT_EQ(magic.MeteorMoveDir, 5);
    EXPECT_EQ(magic.RoundMoveCount, 1);
    EXPECT_EQ(magic.RoundMoveDegreeSpeed, 1);
    EXPECT_EQ(magic.levelLimit, 0);
    EXPECT_TRUE(magic.regionPattern.empty());
    EXPECT_FALSE(magic.regionLoaded);
    EXPECT_FALSE(magic.experienceOwner.known);
    // BounceFlySpeed, JumpMoveSpeed and ParasiticInterval exist both on the magic and in each
    // level's links, and both places have to start from the same default.
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        EXPECT_EQ(magic.levels[level].MoveKind, 1);
        EXPECT_EQ(magic.links[level].BounceFlySpeed, 32);
        EXPECT_EQ(magic.links[level].JumpMoveSpeed, 32);
        EXPECT_EQ(magic.links[level].ParasiticInterval, 1000);
        EXPECT_EQ(magic.explodeMagicByLevel[level], nullptr);
    }
}

TEST(MagicFileKey, IdentityFoldsCaseAndSlashes)
{
    EXPECT_EQ(normalizeMagicFileKey("Sub\\Fire-ICE.ini"), "sub/fire-ice.ini");
    EXPECT_EQ(normalizeMagicFileKey(""), "");
    // Only ASCII letters fold; other bytes stay.
    EXPECT_EQ(normalizeMagicFileKey("\xC3\x89T\xC3\xA9.INI"), "\xC3\x89t\xC3\xA9.ini");
}

// A loaded definition with one linked magic and one sprite.
std::shared_ptr<Magic> linkedDefinition(MagicFixture& fixture)
{
    fixture.writeMagic("spark.ini", MagicIniText().init("Name", "Spark"));
    fixture.writeMagic("bolt.ini", MagicIniText().init("Name", "Bolt").init("FlyMagic", "spark.ini"));
    // Both files must exist by now, because the load follows FlyMagic and reads spark.ini as well.
    auto magic = MagicFixture::load("bolt.ini");
    // Attached by hand, since the written file names no image. The tests only compare and watch
    // the pointer.
    magic->sprites.flying = std::make_shared<IMPImage>();
    return magic;
}

TEST_F(MagicCopyTest, CopiesShareLinksAndSpritesThatOutliveTheSource)
{
    auto source = linkedDefinition(*this);
    // Weak pointers watch the lifetime without adding an owner, so once source is reset, the
    // copies alone keep the link and the sprite alive.
    const std::weak_ptr<Magic> spark = source->flyMagic;
    const std::weak_ptr<IMPImage> sprite = source->sprites.flying;
    Magic first(*source);
    const Magic second = first;
    source.reset();
    ASSERT_FALSE(spark.expired());
    ASSERT_FALSE(sprite.expired());
    EXPECT_EQ(first.flyMagic, second.flyMagic);
    // The level link is the same object as the whole-magic link, not a second load of spark.ini.
    EXPECT_EQ(first.links[5].flyMagic, first.flyMagic);
    EXPECT_EQ(first.sprites.flying, second.sprites.flying);
    EXPECT_EQ(first.flyMagic->Name, "Spark");
    // The copy's values are its own.
    first.Name = "Changed";
    // Copies share their level records until one is written, so this write has to give first its
    // own records while second keeps 0.
    first.levels[2].Effect = 99;
    EXPECT_EQ(second.Name, "Bolt");
    EXPECT_EQ(second.levels[2].Effect, 0);
}

TEST_F(MagicCopyTest, AssignmentReleasesTheFormerLinks)
{
    auto source = linkedDefinition(*this);
    writeMagic("other.ini", MagicIniText().init("Name", "Other").init("ChangeMagic", "ember.ini"));
    writeMagic("ember.ini", MagicIniText().init("Name", "Ember"));
    Magic target;
    target.loadFromFile("other.ini");
    const std::weak_ptr<Magic> ember = target.changeMagic;
    ASSERT_FALSE(ember.expired());
    target = *source;
    // Only target held ember, so the weak pointer expires only if the assignment dropped every one
    // of its links, those of the levels included.
    EXPECT_TRUE(ember.expired());
    EXPECT_EQ(target.flyMagic, source->flyMagic);
    EXPECT_EQ(target.changeMagic, nullptr);
    // The whole-magic link and the eleven level links, in source and target.
    EXPECT_EQ(source->flyMagic.use_count(), 2 * (1 + Magic::kLevelCount));

    // Going through a const pointer keeps the compiler from warning about a plain self-assignment.
    // Name, link and sprite must all survive it.
    const Magic* self = &target;
    target = *self;
    EXPECT_EQ(target.Name, "Bolt");
    EXPECT_EQ(target.flyMagic, source->flyMagic);
    EXPECT_EQ(target.sprites.flying, source->sprites.flying);
}

// The source lives only through the target's own link: the assignment must
// finish reading it before letting the old links go.
TEST_F(MagicCopyTest, AssignmentFromItsOwnLinkedMagic)
{
    auto source = linkedDefinition(*this);
    Magic target = *source;
    source.reset();
    target = *target.flyMagic;
    EXPECT_EQ(target.Name, "Spark");
    EXPECT_EQ(target.fileName, "spark.ini");
    // spark.ini names no FlyMagic, so the field must end up null and not keep the link it was
    // assigned through.
    EXPECT_EQ(target.flyMagic, nullptr);
}

// An effect's copy of the values shares the level links with its source:
// a write or a release on either side must still change that side alone.
TEST_F(MagicCopyTest, CopiedValuesKeepTheirLevelLinksApart)
{
    struct Case {
        const char* name;
        bool writeTheCopy;  // else the source
        bool release;       // releaseResources, else a value write
    };
    const Case cases[] = {
        {"copy written", true, false},
        {"source written", false, false},
        {"copy released", true, true},
        {"source released", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = linkedDefinition(*this);
        Magic copy;
        copy.copyValuesFrom(*source);
        ASSERT_EQ(copy.links[3].flyMagic, source->flyMagic);
        // written is the side acted on and other is the side that must not notice; the cases swap
        // the two roles.
        Magic& written = c.writeTheCopy ? copy : *source;
        const Magic& other = c.writeTheCopy ? *source : copy;
        if (c.release) {
            written.releaseResources();
            EXPECT_EQ(written.links[3].flyMagic, nullptr);
        } else {
            written.links[3].FlyInterval = 1234;
            EXPECT_EQ(written.links[3].FlyInterval, 1234);
        }
        EXPECT_NE(other.links[3].flyMagic, nullptr);
        EXPECT_EQ(other.links[3].flyMagic, other.flyMagic);
        // Only the write cases can fail here, since nothing stores 1234 in the release cases.
        // Those rely on the link checks above.
        EXPECT_NE(other.links[3].FlyInterval, 1234);
        EXPECT_EQ(other.links[3].FlyMagic, "spark.ini");
    }
}

TEST_F(MagicCopyTest, LoadingTwiceEqualsLoadingOnce)
{
    auto once = linkedDefinition(*this);
    Magic twice;
    twice.loadFromFile("bolt.ini");
    // Watches the spark of the first load. twice is its only owner, because once loaded its own,
    // so it expires when the second load replaces the links.
    const std::weak_ptr<Magic> firstSpark = twice.flyMagic;
    twice.loadFromFile("bolt.ini");
    EXPECT_TRUE(firstSpark.expired());  // a reload gives fresh linked magics
    EXPECT_EQ(twice.Name, once->Name);
    EXPECT_EQ(twice.flyMagic->Name, "Spark");
    EXPECT_EQ(twice.levels[4].MoveKind, once->levels[4].MoveKind);
    EXPECT_EQ(twice.links[4].FlyMagic, once->links[4].FlyMagic);
}

}  // namespace
}  // namespace MagicTest
