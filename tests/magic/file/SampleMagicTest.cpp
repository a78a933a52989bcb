/*
 * Writes the sample magic files into the fixture's pack and loads them through the same loader the
 * other magic tests use. One test follows a fireball in depth, through its level values and its
 * links to further magics; the other loads the files one by one as roots. Both read the log as
 * well as the loaded flag, since a magic can load and still leave a "Magic:" message.
 */
#include "MagicFixture.h"
#include "SampleMagic.h"

namespace MagicTest {
namespace {

// The sample pack's magic files in the fixture's pack.
class SampleMagicTest : public MagicFixture {
protected:
    void SetUp() override
    {
        MagicFixture::SetUp();
        for (const SampleGen::SampleTextFile& file : SampleGen::sampleMagicFiles())
            writePack(file.path, file.text);
    }
};

TEST_F(SampleMagicTest, FireBallLoadsItsLevelsAndLinks)
{
    startWorld(true);
    std::string log;
    const auto fireball = load("sample-fireball.ini", &log);
    ASSERT_TRUE(fireball->loaded);
    EXPECT_EQ(log.find("Magic:"), std::string::npos) << log;
    EXPECT_EQ(fireball->levelLimit, 3);
    EXPECT_EQ(fireball->levels[2].Effect, 60);
    EXPECT_EQ(fireball->levels[7].Effect, 90);
    EXPECT_EQ(fireball->levels[3].LevelupExp, 0);
    EXPECT_EQ(fireball->levels[4].LevelupExp, 200);  // from level 0, not level 3
    EXPECT_TRUE(fireball->levels[0].hasLevelOverrides);
    EXPECT_EQ(fireball->levels[3].KeepMilliseconds, 1500);
    ASSERT_NE(fireball->explodeMagic, nullptr);
    EXPECT_EQ(fireball->explodeMagic->Name, "爆炎");
    EXPECT_EQ(fireball->explodeMagic->rootFileName, "sample-fireball.ini");
    EXPECT_EQ(fireball->flyMagic, nullptr);
    // The flight link belongs to level 3 alone here: the magic's own flyMagic is null, so a lookup
    // that ignored the level would miss it.
    ASSERT_NE(fireball->links[3].flyMagic, nullptr);
    EXPECT_EQ(fireball->links[3].flyMagic->Name, "飞焰一");
    EXPECT_EQ(reachable(*fireball).size(), 3u);
}

TEST_F(SampleMagicTest, EveryFileLoadsOnItsOwn)
{
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleMagicFiles()) {
        const std::string name = file.path.substr(std::string("ini/magic/").size());
        std::string log;
        EXPECT_TRUE(load(name, &log)->loaded) << name;
        EXPECT_EQ(log.find("Magic:"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace MagicTest
