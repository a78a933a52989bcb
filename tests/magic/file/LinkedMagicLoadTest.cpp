/*
 * Checks which linked magics a load brings in, which instances are shared and where the recursion
 * stops. Each test writes ini files, loads the top one and compares the resulting pointers, often
 * with a count of the "Magic: " lines in the log. Links exist twice, on the magic for [Init] and
 * again per level in links or explodeMagicByLevel, and both must lead to the same instance when
 * they name the same file. A link that is cut or fails leaves a null pointer, while the magic that
 * names it still loads.
 */
#include "MagicFixture.h"

#include <utility>

namespace MagicTest {
namespace {

using LinkedMagicLoadTest = MagicFixture;

TEST_F(LinkedMagicLoadTest, SelfLinkInAnotherSpellingIsCutOnce)
{
    // The link differs from the loaded name in case and in the slash, so the cycle is found only
    // if both are evened out before names are compared.
    writeMagic("loop/self.ini", MagicIniText().init("Name", "Self").init("FlyMagic", "LOOP\\Self.INI"));
    std::string log;
    const auto magic = load("loop/self.ini", &log);
    ASSERT_TRUE(magic->loaded);
    EXPECT_EQ(magic->flyMagic, nullptr);
    // Every level takes the link from [Init] and so meets the same cycle, yet the log below has
    // one line for it.
    for (const MagicLevelLinks& level : magic->links)
        EXPECT_EQ(level.flyMagic, nullptr);
    EXPECT_EQ(occurrences(log, "Magic: "), 1) << log;
    EXPECT_EQ(occurrences(log, "Magic: linked magic cycle truncated at loop/self.ini -> LOOP\\Self.INI (FlyMagic)\n"),
              1)
        << log;
}

TEST_F(LinkedMagicLoadTest, TwoMagicLoopLoadsTheSecondOnce)
{
    writeMagics(cycle("pair", 2));
    std::string log;
    const auto first = load("pair/n1.ini", &log);
    ASSERT_TRUE(first->loaded);
    ASSERT_NE(first->flyMagic, nullptr);
    EXPECT_TRUE(first->flyMagic->loaded);
    // fileName keeps the spelling of the link that led here.
    EXPECT_EQ(first->flyMagic->fileName, "PAIR\\N2.INI");
    // The cut falls on the way back to n1. With that link null the shared pointers form no ring,
    // which would otherwise keep both magics alive for good.
    EXPECT_EQ(first->flyMagic->flyMagic, nullptr);
    EXPECT_EQ(occurrences(log, "cycle truncated"), 1) << log;
    // Every level names the same file: one instance serves them all.
    for (const MagicLevelLinks& level : first->links)
        EXPECT_EQ(level.flyMagic, first->flyMagic);
}

TEST_F(LinkedMagicLoadTest, ChainOfSeventeenLoadsSixteen)
{
    writeMagics(chain("deep", 17));
    std::string log;
    const auto top = load("deep/n1.ini", &log);
    const Magic* node = top.get();
    int loadedCount = 0;
    // Follows the fly links until a null one. The top magic counts as the first of the 16, so n17
    // is the one left out.
    while (node) {
        EXPECT_TRUE(node->loaded);
        ++loadedCount;
        node = node->flyMagic.get();
    }
    EXPECT_EQ(loadedCount, 16);
    // Every level of the deepest magic names the cut link: all stay empty,
    // reported once.
    const Magic* deepest = top.get();
    while (deepest->flyMagic)
        deepest = deepest->flyMagic.get();
    for (const MagicLevelLinks& level : deepest->links) {
        // The name of the cut link stays in each level; only the pointer is missing.
        EXPECT_EQ(level.FlyMagic, deepest->links[0].FlyMagic);
        EXPECT_EQ(level.flyMagic, nullptr);
    }
    EXPECT_EQ(occurrences(log, "Magic: "), 1) << log;
    EXPECT_EQ(occurrences(log, "Magic: linked magic depth limit 16 truncated deep/n16.ini -> DEEP\\N17.INI (FlyMagic)\n"),
              1)
        << log;
}

TEST_F(LinkedMagicLoadTest, WideTreeStopsAtTheNodeLimit)
{
    // 300 magics exceed the limit of 256 nodes. The tree is wide rather than deep, so the depth
    // limit does not cut it first, as the single log line shows.
    writeMagics(wideTree("wide", 300, 8));
    std::string log;
    const auto root = load("wide/n1.ini", &log);
    // The root counts toward the limit, and the load uses the limit in full before it cuts.
    EXPECT_EQ(reachable(*root).size(), Magic::kMaxLinkedNodes);
    EXPECT_EQ(occurrences(log, "Magic: "), 1) << log;
    // The text is matched only up to the branch name, because which branch meets the limit depends
    // on the order in which the tree is loaded.
    EXPECT_EQ(occurrences(log, "Magic: linked magic node limit 256 truncated remaining branches at "), 1) << log;
}

// Identity, root name and the attack flag key the per-load cache: the
// attack branch is its own experience root, so it gets its own instance.
TEST_F(LinkedMagicLoadTest, SharedInstancesFollowIdentityAndRoot)
{
    writeMagic("shard.ini", MagicIniText().init("Name", "Shard"));
    writeMagic("strike.ini", MagicIniText().init("Name", "Strike").init("FlyMagic", "SHARD.ini"));
    writeMagic("top.ini", MagicIniText()
                              .init("FlyMagic", "shard.ini")
                              .init("ExplodeMagicFile", "Shard.ini")
                              .init("AttackFile", "strike.ini"));
    const auto top = load("top.ini");
    ASSERT_NE(top->flyMagic, nullptr);
    // shard.ini and Shard.ini are one file, so the fly link and the explode link share one
    // instance, and so does level 7, which has no section of its own.
    EXPECT_EQ(top->flyMagic, top->explodeMagic);
    EXPECT_EQ(top->flyMagic, top->explodeMagicByLevel[7]);
    EXPECT_EQ(top->flyMagic->rootFileName, "top.ini");
    ASSERT_NE(top->attackMagic, nullptr);
    // The attack magic starts a root of its own, and the magics below it carry strike.ini instead
    // of top.ini.
    EXPECT_EQ(top->attackMagic->rootFileName, "strike.ini");
    ASSERT_NE(top->attackMagic->flyMagic, nullptr);
    // This is the same file under another root. One shared instance could hold only one
    // rootFileName and would be wrong for one of the two parents.
    EXPECT_NE(top->attackMagic->flyMagic, top->flyMagic);
    EXPECT_EQ(top->attackMagic->flyMagic->rootFileName, "strike.ini");
    EXPECT_EQ(top->attackMagic->attackMagic, nullptr);
}

TEST_F(LinkedMagicLoadTest, FailedLinksAreCachedAndNeverFailTheParent)
{
    writeMagic("bad.ini", "[Init]\r\nnot a pair\r\n");
    writeMagic("x.ini", MagicIniText().init("Name", "Outside the magic folder"));
    // Puts a readable file where the climbing link of parent.ini would lead, so that a null
    // secondMagic cannot be explained by a file that is simply absent.
    writePack("x.ini", MagicIniText().init("Name", "Pack root").text());
    writeMagic("parent.ini", MagicIniText()
                                 .init("Name", "Parent")
                                 .init("FlyMagic", "bad.ini")
                                 .init("ChangeMagic", "BAD.INI")
                                 .init("RandMagicFile", "gone.ini")
                                 .init("SecondMagicFile", "..\\..\\x.ini"));
    std::string log;
    const auto parent = load("parent.ini", &log);
    ASSERT_TRUE(parent->loaded);
    EXPECT_EQ(parent->Name, "Parent");
    EXPECT_EQ(parent->flyMagic, nullptr);
    EXPECT_EQ(parent->changeMagic, nullptr);
    EXPECT_EQ(parent->randMagic, nullptr);
    EXPECT_EQ(parent->secondMagic, nullptr);
    // bad.ini is named twice in different case but reported once, so the failed result is
    // remembered during the load. The absent file and the climbing path add no magic line.
    EXPECT_EQ(occurrences(log, "Magic: "), 1) << log;
    EXPECT_EQ(occurrences(log, "Magic: invalid ini file ini\\magic\\bad.ini\n"), 1) << log;
}

TEST_F(LinkedMagicLoadTest, WithoutLinkedLoadingNoLinkedFileIsRead)
{
    writeMagic("bad.ini", "[Init]\r\nnot a pair\r\n");
    writeMagic("good.ini", MagicIniText().init("Name", "Good"));
    writeMagic("names.ini", MagicIniText()
                                .init("FlyMagic", "good.ini")
                                .init("AttackFile", "bad.ini")
                                .init("ExplodeMagicFile", "bad.ini")
                                .level(2, "FlyMagic", "bad.ini"));
    std::string log;
    // The last argument turns linked loading off. bad.ini serves as a probe: reading it would log
    // an invalid file, so a log without "Magic:" shows that it was not opened.
    const auto magic = load("names.ini", &log, false);
    ASSERT_TRUE(magic->loaded);
    EXPECT_EQ(log.find("Magic:"), std::string::npos) << log;
    // The names are still read, from [Init] and from the level sections; only the magics behind
    // them are left out.
    EXPECT_EQ(magic->FlyMagic, "good.ini");
    EXPECT_EQ(magic->links[2].FlyMagic, "bad.ini");
    EXPECT_EQ(reachable(*magic).size(), 1u);
}

// A level that names its link in another spelling than [Init] still gets
// the one instance; a level naming another magic gets that one, and a
// level whose link is cut by the node limit stays empty like [Init]'s.
TEST_F(LinkedMagicLoadTest, LevelsShareTheLinksTheyNameAlike)
{
    writeMagic("fly.ini", MagicIniText().init("Name", "Fly"));
    writeMagic("other.ini", MagicIniText().init("Name", "Other"));
    writeMagic("boom.ini", MagicIniText().init("Name", "Boom"));
    writeMagic("spelt.ini", MagicIniText()
                                .init("FlyMagic", "fly.ini")
                                .init("ExplodeMagicFile", "boom.ini")
                                .level(2, "FlyMagic", "FLY.INI")
                                .level(3, "FlyMagic", "other.ini")
                                .level(4, "ExplodeMagicFile", "Boom.ini")
                                .level(5, "ExplodeMagicFile", "other.ini"));
    const auto magic = load("spelt.ini");
    ASSERT_NE(magic->flyMagic, nullptr);
    // Pointers are compared as well as names, because a second instance of fly.ini would have the
    // right name and still be wrong.
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const std::shared_ptr<Magic>& fly = magic->links[level].flyMagic;
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->Name, level == 3 ? "Other" : "Fly");
        if (level != 3) {
            EXPECT_EQ(fly, magic->flyMagic);
        }
        const std::shared_ptr<Magic>& explode = magic->explodeMagicByLevel[level];
        ASSERT_NE(explode, nullptr);
        EXPECT_EQ(explode->Name, level == 5 ? "Other" : "Boom");
        if (level != 5) {
            EXPECT_EQ(explode, magic->explodeMagic);
        }
    }
    // A fly link and an explode link that name the same file share one instance too, even from
    // different levels.
    EXPECT_EQ(magic->links[3].flyMagic, magic->explodeMagicByLevel[5]);

    // The attack magic's tree of 255 fills the node limit before the fly
    // magic, which every level names.
    writeMagics(wideTree("budget", 255, 8));
    // late.ini and the 255 magics of the attack tree make 256 nodes, so there is no room left for
    // fly.ini.
    writeMagic("late.ini", MagicIniText().init("AttackFile", "budget/n1.ini").init("FlyMagic", "fly.ini"));
    std::string log;
    const auto late = load("late.ini", &log);
    ASSERT_NE(late->attackMagic, nullptr);
    EXPECT_EQ(late->flyMagic, nullptr);
    for (const MagicLevelLinks& level : late->links) {
        EXPECT_EQ(level.FlyMagic, "fly.ini");
        EXPECT_EQ(level.flyMagic, nullptr);
        EXPECT_EQ(level.attackMagic, late->attackMagic);
    }
    // The cut link is named by [Init] and by each level, but it is reported once.
    EXPECT_EQ(occurrences(log, "Magic: "), 1) << log;
    EXPECT_EQ(occurrences(log, "node limit 256 truncated remaining branches at late.ini -> fly.ini (FlyMagic)"), 1)
        << log;
}

TEST_F(LinkedMagicLoadTest, LevelLinksFallBackAndDrop)
{
    writeMagic("swing.ini", MagicIniText().init("Name", "Swing"));
    writeMagic("slash.ini", MagicIniText().init("Name", "Slash"));
    writeMagic("fly.ini", MagicIniText().init("Name", "Fly"));
    writeMagic("broken.ini", "[Init]\r\nbroken\r\n");
    // The attack link is broken in three ways: level 3 names an absent file, level 4 an invalid
    // one and level 5 nothing. All three fall back to [Init]. An empty fly link, as in level 3,
    // removes the link at that level instead.
    writeMagic("levels.ini", MagicIniText()
                                 .init("AttackFile", "swing.ini")
                                 .init("FlyMagic", "fly.ini")
                                 .level(2, "AttackFile", "slash.ini")
                                 .level(3, "AttackFile", "nowhere.ini")
                                 .level(3, "FlyMagic", "")
                                 .level(4, "AttackFile", "broken.ini")
                                 .level(5, "AttackFile", ""));
    const auto magic = load("levels.ini");
    const MagicLevelLinks* links = magic->links.data();
    EXPECT_EQ(links[2].AttackFile, "slash.ini");
    EXPECT_EQ(links[2].attackMagic->Name, "Slash");
    for (int level : {3, 4, 5}) {
        // The name falls back together with the pointer, so a level does not name one magic and
        // hold another.
        EXPECT_EQ(links[level].AttackFile, "swing.ini") << level;
        EXPECT_EQ(links[level].attackMagic, links[0].attackMagic) << level;
    }
    EXPECT_EQ(links[3].flyMagic, nullptr);
    EXPECT_EQ(links[3].FlyMagic, "");
    // Level 4 says nothing about the fly link and takes it from [Init], not from level 3, where it
    // was emptied.
    EXPECT_EQ(links[4].flyMagic, magic->flyMagic);
    EXPECT_EQ(magic->flyMagic->Name, "Fly");
}

// A linked magic is read into a definition made for it, a top-level one into
// a definition that may hold an earlier load: both give the same values.
TEST_F(LinkedMagicLoadTest, ALinkedMagicReadsAsTheSameFileLoadedAlone)
{
    writeMagic("boom.ini", MagicIniText().init("Name", "Boom"));
    writeMagic("child.ini", MagicIniText()
                                .init("Name", "Child")
                                .init("MoveKind", "4")
                                .init("ParasiticInterval", "250")
                                .init("ExplodeMagicFile", "boom.ini")
                                .init("KeepMilliseconds", "700")
                                .level(2, "Speed", "12")
                                .level(2, "ManaCost", "7")
                                .level(4, "MaxCount", "3")
                                .level(6, "BounceFlySpeed", "9")
                                .level(6, "NpcFile", "summon.ini"));
    writeMagic("parent.ini", MagicIniText().init("Name", "Parent").init("FlyMagic", "child.ini"));
    const auto parent = load("parent.ini");
    ASSERT_NE(parent->flyMagic, nullptr);
    // Borrows from parent, which must stay alive through the comparisons below.
    const Magic& linked = *parent->flyMagic;
    const auto alone = load("child.ini");
    ASSERT_TRUE(alone->loaded);
    EXPECT_EQ(linked.Name, "Child");
    EXPECT_EQ(linked.ExplodeMagicFile, alone->ExplodeMagicFile);
    ASSERT_NE(linked.explodeMagic, nullptr);
    EXPECT_EQ(linked.explodeMagic->Name, "Boom");
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // as_const selects the const element access, so the comparison only reads the two
        // definitions.
        const MagicLevelData& got = std::as_const(linked.levels)[level];
        const MagicLevelData& want = std::as_const(alone->levels)[level];
        EXPECT_EQ(got.MoveKind, want.MoveKind);
        EXPECT_EQ(got.Speed, want.Speed);
        EXPECT_EQ(got.ManaCost, want.ManaCost);
        EXPECT_EQ(got.MaxCount, want.MaxCount);
        EXPECT_EQ(got.KeepMilliseconds, want.KeepMilliseconds);
        EXPECT_EQ(got.hasLevelOverrides, want.hasLevelOverrides);
        EXPECT_EQ(got.NpcFile, want.NpcFile);
        const MagicLevelLinks& gotLinks = std::as_const(linked.links)[level];
        const MagicLevelLinks& wantLinks = std::as_const(alone->links)[level];
        EXPECT_EQ(gotLinks.ParasiticInterval, wantLinks.ParasiticInterval);
        EXPECT_EQ(gotLinks.BounceFlySpeed, wantLinks.BounceFlySpeed);
        EXPECT_EQ(gotLinks.JumpMoveSpeed, wantLinks.JumpMoveSpeed);
        EXPECT_EQ(linked.explodeMagicFileByLevel[level], alone->explodeMagicFileByLevel[level]);
    }
    // Two loads that both lost a value would still compare equal, so some values are also checked
    // against the numbers written above.
    EXPECT_EQ(std::as_const(linked.levels)[2].Speed, 12);
    EXPECT_EQ(std::as_const(linked.levels)[6].NpcFile, "summon.ini");
    EXPECT_EQ(std::as_const(linked.links)[6].BounceFlySpeed, 9);
    // Level 5 has no section, so the 250 comes from [Init].
    EXPECT_EQ(std::as_const(linked.links)[5].ParasiticInterval, 250);
}

}  // namespace
}  // namespace MagicTest
