/*
 * Checks the round trip between an effect manager's lists and the save's game/proj.ini: what
 * saveProjIni writes, what loadProjIni brings back, and how each refuses. A test fills the
 * fixture's manager or plants a text by hand, then looks at the resulting file, the lists or the
 * log. Effects, trails and delayed launches go into numbered sections under a Head with their
 * counts, and casters outside the world get sections of their own. A failed save must leave the
 * old file as it was; a damaged file must leave the manager empty.
 */
#include "PersistenceFileFixture.h"

#include "effects/save/DetachedCasterSections.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/MeteorPathBudget.h"
#include "platform/files/writing/AtomicReplace.h"

#include <string>
#include <utility>
#include <vector>

namespace EffectSaveTest {
namespace {

TEST_F(PersistenceFileTest, AnEmptyManagerWritesOnlyTheHead)
{
    ASSERT_TRUE(manager().saveProjIni());
    // The literal pins the bytes: lower-case keys in alphabetical order, CRLF line ends and a
    // blank line after the section. Counts of zero are written out, not left off.
    EXPECT_EQ(readSave("game/proj.ini"),
              "[head]\r\ncount=0\r\ndelayedcount=0\r\ndetachedcastercount=0\r\neffectpersistenceversion=2\r\n"
              "trailcount=0\r\n\r\n");
}

TEST_F(PersistenceFileTest, SkippedEntriesKeepTheNumberingGapless)
{
    // Of these five effects only the first and the last are written. The finished one, the one
    // without a file name and the summon.ini one are passed over without using up a number, so
    // ice.ini, added fifth, becomes PRO2.
    addEffect("fire.ini");
    auto finished = addEffect("fire.ini");
    finished->flags |= Effect::kFinishedState;
    auto unnamed = addEffect("fire.ini");
    unnamed->FileName.clear();
    addEffect("summon.ini");
    addEffect("ice.ini");
    addRawTrail(std::make_shared<Magic>());   // never loaded
    addRawTrail(loadedMagic("fire.ini"));
    addRawDelayed(std::make_shared<Magic>(), nullptr);
    // The target dies before the write. The launch is still saved, with reference kind 0 in place
    // of the lost target; only the launch whose magic never loaded is dropped.
    auto gone = std::make_shared<NPC>();
    addRawDelayed(loadedMagic("ice.ini"), gone);
    gone.reset();

    INIReader document;
    manager().writeSections(document);
    EXPECT_EQ(document.getInteger("Head", "Count", -1), 2);
    EXPECT_EQ(document.getString("PRO1", "FileName", ""), "fire.ini");
    EXPECT_EQ(document.getString("PRO2", "FileName", ""), "ice.ini");
    EXPECT_FALSE(document.hasSection("PRO3"));
    EXPECT_EQ(document.getInteger("Head", "TrailCount", -1), 1);
    EXPECT_EQ(document.getString("Trail1", "MagicFile", ""), "fire.ini");
    EXPECT_EQ(document.getInteger("Head", "DelayedCount", -1), 1);
    EXPECT_EQ(document.getString("Delayed1", "MagicFile", ""), "ice.ini");
    EXPECT_EQ(document.getInteger("Delayed1", "TargetReferenceKind", -1), 0);
}

// The file's document is put together section by section; each section
// must hold exactly what its writer gives when it writes straight into a
// document, in any key case mode and beside sections already there.
TEST_F(PersistenceFileTest, TheDocumentHoldsWhatEachWriterGives)
{
    buildScene();
    for (const std::int32_t mode : {INIReader::lowerCaseKeys, INIReader::keepKeyCase}) {
        INIReader document(mode);
        manager().writeSections(document);

        INIReader straight(mode);
        DetachedCasterCollector collector;
        std::int64_t written = 0;
        // Each effect takes a number here, so the two documents line up only while the scene holds
        // no effect that writeSections would skip.
        for (const std::shared_ptr<Effect>& effect : manager().effects())
            effect->writeSaveSection(&straight, EffectPersistence::numberedSection("PRO", ++written), &collector);
        // The size is read again on each pass because writing one caster hands the collector on
        // and may add further casters to it. Index 0 goes to caster section 1.
        for (std::size_t i = 0; i < collector.size(); ++i)
            writeDetachedCaster(straight, EffectPersistence::casterSection(static_cast<std::int64_t>(i) + 1),
                                *collector.casters()[i], &collector);
        // Without at least one collected caster the comparison below would pass without having
        // looked at a caster section.
        ASSERT_GE(collector.size(), 1u);

        // Only the sections written straight are walked. Head, trails and delayed launches exist
        // in the manager's document alone and get their own checks after the loop.
        for (const std::string& section : straight.getSections()) {
            EXPECT_EQ(document.getKeys(section), straight.getKeys(section)) << section << " mode " << mode;
            for (const std::string& key : straight.getKeys(section))
                EXPECT_EQ(document.getString(section, key, "-"), straight.getString(section, key, "-"))
                    << section << "." << key;
        }
        // The queued launches may add casters of their own after these.
        EXPECT_GE(document.getInteger("Head", "DetachedCasterCount", -1), static_cast<std::int64_t>(collector.size()));
        EXPECT_TRUE(document.hasSection("Trail1"));
        EXPECT_TRUE(document.hasSection("Delayed1"));
    }

    // Written beside what a document already holds, a section keeps its
    // own keys and takes the writer's over them.
    INIReader fresh;
    manager().writeSections(fresh);
    INIReader holding = INIReader::fromText("[pro1]\nfilename=old.ini\nextra=1\n[zzz]\nk=v\n");
    manager().writeSections(holding);
    EXPECT_EQ(holding.getString("PRO1", "FileName", ""), fresh.getString("PRO1", "FileName", "?"));
    EXPECT_EQ(holding.getString("PRO1", "Extra", ""), "1");
    EXPECT_EQ(holding.getString("zzz", "k", ""), "v");
    // With both foreign keys gone, the one difference left is the emptied zzz section, which
    // deleteKey does not remove. It prints last although it was in the document before Head was
    // added.
    holding.deleteKey("pro1", "extra");
    holding.deleteKey("zzz", "k");
    EXPECT_EQ(holding.toText(), fresh.toText() + "[zzz]\r\n\r\n");
}

TEST_F(PersistenceFileTest, SaveLoadSaveGivesTheSameDocument)
{
    buildScene();
    ASSERT_TRUE(manager().saveProjIni());
    const std::string first = readSave("game/proj.ini");
    INIReader parsed = INIReader::fromText(first.c_str());
    // Makes sure the scene really takes the detached caster path; otherwise the round trip would
    // prove nothing about it.
    EXPECT_GE(parsed.getInteger("Head", "DetachedCasterCount", 0), 1);
    EXPECT_EQ(parsed.getInteger("PRO2", "UserReferenceKind", -1), EntityReference::kDetachedCaster);

    ASSERT_TRUE(manager().loadProjIni());
    // Loading replaces what the manager held: the scene's effects are still listed when the load
    // starts, and the count is 3 afterwards, not 6.
    ASSERT_EQ(manager().effects().size(), 3u);
    EXPECT_EQ(manager().trails().size(), 1u);
    EXPECT_EQ(manager().delayedEffects().size(), 1u);
    // The summon came back as a caster outside the world.
    auto user = std::dynamic_pointer_cast<NPC>(manager().effects()[1]->User);
    ASSERT_TRUE(user);
    // The fixture's own summon is still alive, so a different pointer shows that the caster was
    // built from its section and not found again in memory.
    EXPECT_NE(user, summon);
    EXPECT_TRUE(user->ownerManager.expired());
    // The live super-mode effect is the manager's.
    EXPECT_EQ(manager().currentSuperModeEffect(), manager().effects()[2]);

    ASSERT_TRUE(manager().saveProjIni());
    // Equal bytes cover the numbering and the reference indices as well as the values, so a load
    // that reordered or lost an entry would show here.
    EXPECT_EQ(readSave("game/proj.ini"), first);
}

TEST_F(PersistenceFileTest, NoFileEmptiesTheManagerAndTheBaseSaveIsNotRead)
{
    buildScene();
    // The pack's file holds one effect that could load, so reading it as a fallback would leave a
    // non-empty list.
    writePack("ini/save/proj.ini", "[Head]\r\nCount=1\r\n[PRO1]\r\nFileName=fire.ini\r\nLevel=1\r\n");
    // A missing file counts as a successful load of nothing, unlike a damaged one, which returns
    // false.
    EXPECT_TRUE(manager().loadProjIni());
    EXPECT_TRUE(manager().effects().empty());
    EXPECT_TRUE(manager().trails().empty());
    EXPECT_TRUE(manager().delayedEffects().empty());
}

TEST_F(PersistenceFileTest, ADamagedFileEmptiesTheManagerAndIsKeptAside)
{
    // The last text is given an explicit length because building a string from a plain char
    // pointer would stop at the NUL and lose what makes it damaged.
    const std::string cases[] = {
        "[PRO1]\r\nFileName=fire.ini\r\n",           // no Head
        "[Head]\r\nCount=0\r\nnot a line\r\n",       // parse error
        std::string("[Head]\r\nCount=0\r\n\0x\r\n", 20),  // a NUL
    };
    for (const std::string& text : cases) {
        // Clears the copy set aside by the previous case; with it still there, this case's copy
        // would not get the number 1 expected below.
        std::filesystem::remove_all(savePath("game"));
        // The scene is built anew for each case, since the load before it emptied the manager and
        // an empty list would then prove nothing.
        buildScene();
        writeSave("game/proj.ini", text);
        bool loaded = true;
        const std::string log = capturedLog([&] { loaded = manager().loadProjIni(); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find("EffectManager: ignored malformed or incomplete effect data"), std::string::npos);
        EXPECT_TRUE(manager().effects().empty());
        EXPECT_TRUE(manager().trails().empty());
        EXPECT_EQ(readSave("game/proj.ini.unreadable-1"), text);
    }
    // A second damaged load keeps its own copy.
    EXPECT_FALSE(manager().loadProjIni());
    EXPECT_TRUE(saveExists("game/proj.ini.unreadable-2"));
}

TEST_F(PersistenceFileTest, AFileOverTheCapIsDamaged)
{
    std::string text = "[Head]\r\nCount=0\r\n[Pad]\r\n";
    // The padding alone is as long as the cap, so the three lines before it (8 + 9 + 7 bytes) put
    // the file 24 bytes over.
    text.append(static_cast<std::size_t>(EffectPersistence::kMaxFileBytes), ';');
    writeSave("game/proj.ini", text);
    EXPECT_FALSE(manager().loadProjIni());
}

TEST_F(PersistenceFileTest, SectionsThatCannotLoadAreSkipped)
{
    // Of the four effects only PRO4 loads: levels 0 and 11 and the missing magic are turned away.
    // TrailCount promises 5000 records, but just three sections exist, and Trail2 (missing magic)
    // and Trail3 (reference kind 4) fall out, leaving one. None of this fails the load as a whole.
    writeSave("game/proj.ini",
              "[Head]\r\nCount=4\r\nTrailCount=5000\r\nDelayedCount=-1\r\n"
              "[PRO1]\r\nFileName=fire.ini\r\nLevel=0\r\n"
              "[PRO2]\r\nFileName=fire.ini\r\nLevel=11\r\n"
              "[PRO3]\r\nFileName=missing.ini\r\nLevel=1\r\n"
              "[PRO4]\r\nFileName=fire.ini\r\nLevel=1\r\n"
              "[Trail1]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=fire.ini\r\n"
              "[Trail2]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=missing.ini\r\n"
              "[Trail3]\r\nUserReferenceKind=4\r\nUserReferenceIndex=0\r\nMagicFile=fire.ini\r\n"
              "[Delayed1]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=fire.ini\r\n");
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().effects().size(), 1u);
    EXPECT_EQ(manager().effects()[0]->FileName, "fire.ini");
    ASSERT_EQ(manager().trails().size(), 1u);
    const TrailRecord& trail = manager().trails()[0];
    // Trail1 names only its user and magic, so the tile, level, remaining time and launcher
    // checked here are what the reader fills in for absent keys.
    EXPECT_EQ(trail.lastTile, world->player->tile());
    EXPECT_EQ(trail.level, 1);
    EXPECT_EQ(trail.remainingMilliseconds, 1500u);
    EXPECT_EQ(trail.launcher, 2);
    ASSERT_TRUE(trail.dispatchContext);
    // A count of -1 reads as none.
    EXPECT_TRUE(manager().delayedEffects().empty());
}

TEST_F(PersistenceFileTest, ACountOverTheLimitFailsTheSaveAndKeepsTheOldFile)
{
    // The word is just a marker: it is compared as bytes and never parsed.
    writeSave("game/proj.ini", "old");
    auto effect = addEffect("fire.ini");
    // One point more than the 4096 of the longest path.
    effect->MeteorPath.resize(4097);
    bool saved = true;
    const std::string log = capturedLog([&] { saved = manager().saveProjIni(); });
    EXPECT_FALSE(saved);
    // The save refuses through its return value alone, without a log line.
    EXPECT_EQ(log, "");
    EXPECT_EQ(readSave("game/proj.ini"), "old");
}

// A damaged file whose meteor path counts stand without their points may
// make up as many default points as sixty-four of the longest paths, in
// file order (each no more than its section has keys); the paths after that
// are cut, and the log says so once.
TEST_F(PersistenceFileTest, MeteorPathsMadeUpFromBareCountsStopAtTheFilesBudget)
{
    constexpr std::size_t kPaths = MeteorPathBudget::kPointsPerFile / 4096;
    // Two paths more than the budget covers: the first shows the cut, the second that it goes on
    // for later paths while the log line stays single.
    for (std::size_t i = 0; i < kPaths + 2; ++i)
        addEffect("fire.ini");
    ASSERT_TRUE(manager().saveProjIni());
    // Starting from a real save keeps everything but the path counts valid, so the load has no
    // other reason to drop an effect.
    INIReader document = INIReader::fromText(readSave("game/proj.ini").c_str());
    for (std::size_t n = 1; n <= kPaths + 2; ++n) {
        const std::string section = EffectPersistence::numberedSection("PRO", static_cast<std::int64_t>(n));
        ASSERT_TRUE(document.hasSection(section)) << section;
        document.setInteger(section, "MeteorPathCount", 4096);
        // As many keys as the longest path has points: a section's own
        // keys cap what its bare count makes up, the file's budget comes
        // on top.
        std::vector<std::pair<std::string, std::string>> filler;
        for (int key = 0; key < 4096; ++key)
            filler.emplace_back("Unused" + std::to_string(key), "0");
        document.setStrings(section, std::move(filler));
    }
    writeSave("game/proj.ini", document.toText());

    bool loaded = false;
    const std::string log = capturedLog([&] { loaded = manager().loadProjIni(); });
    ASSERT_TRUE(loaded);
    // Running out of budget costs an effect its path, not its place in the list.
    ASSERT_EQ(manager().effects().size(), kPaths + 2);
    std::int64_t points = 0;
    for (std::size_t i = 0; i < kPaths; ++i) {
        EXPECT_EQ(manager().effects()[i]->MeteorPath.size(), 4096u) << i;
        points += static_cast<std::int64_t>(manager().effects()[i]->MeteorPath.size());
    }
    EXPECT_EQ(points, MeteorPathBudget::kPointsPerFile);
    EXPECT_TRUE(manager().effects()[kPaths]->MeteorPath.empty());
    EXPECT_TRUE(manager().effects()[kPaths + 1]->MeteorPath.empty());
    const std::string cut = "the saved meteor paths hold more points than an effect file may restore; "
                            "the later paths are cut\n";
    const std::size_t said = log.find(cut);
    EXPECT_NE(said, std::string::npos) << log;
    // The second search starts one character past the first hit, so it can only find another
    // occurrence.
    EXPECT_EQ(log.find(cut, said + 1), std::string::npos) << "said once";

    // The budget is the file's: the next load starts afresh.
    ASSERT_TRUE(manager().loadProjIni());
    // A budget carried over from the load before would already be used up and leave this first
    // path empty.
    EXPECT_EQ(manager().effects()[0]->MeteorPath.size(), 4096u);
}

TEST_F(PersistenceFileTest, AFailedWriteKeepsTheOldFile)
{
    writeSave("game/proj.ini", "old");
    addEffect("fire.ini");
    // The hook makes the replacing step report failure. It is a global setting, so the result is
    // kept in a local and the hook cleared before anything is checked; left in place it would
    // reach later saves too.
    setAtomicReplaceHookForTesting([] { return false; });
    const bool saved = manager().saveProjIni();
    setAtomicReplaceHookForTesting({});
    EXPECT_FALSE(saved);
    EXPECT_EQ(readSave("game/proj.ini"), "old");
}

TEST_F(PersistenceFileTest, AScopedSaveRootTakesTheFile)
{
    {
        SaveFileManager::ScopedSaveRoot root("save\\rpg3");
        ASSERT_TRUE(root.isActive());
        ASSERT_TRUE(manager().saveProjIni());
    }
    EXPECT_TRUE(saveExists("rpg3/proj.ini"));
    // This is where the other saves here land, so a file in this place would mean that the scoped
    // root had been ignored.
    EXPECT_FALSE(saveExists("game/proj.ini"));
}

}  // namespace
}  // namespace EffectSaveTest
