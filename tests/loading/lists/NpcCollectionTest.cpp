// LoadOneNpc's commit body: candidates in order, the first that commits
// replaces the list, later ones add to it; what fails before anything
// changed is passed over, what fails after ends the body.
#include "LoadStepsFixture.h"

#include "loading/lists/ListCommitSteps.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

using Calls = std::vector<std::string>;

// Builds characters as the real manager does, except that the character
// creations numbered in `failing` (from 1) throw, as a broken character
// file would while a list is built.
class FailingCreationNpcs : public TestSupport::ListingNPCManager {
public:
    std::shared_ptr<NPC> createNpc() override
    {
        if (failing.count(++created) != 0)
            throw std::runtime_error("broken character file");
        return NPCManager::createNpc();
    }
    std::set<int> failing;
    int created = 0;
};

class NpcCollectionTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.npcManager = [] { return std::make_shared<FailingCreationNpcs>(); };
        };
        return options;
    }
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        writeSave("b.ini", npcList({"b1", "b2"}));
        writeSave("c.ini", npcList({"c1"}));
        // Not a list: the strict read refuses it instead of loading nobody.
        writeSave("damaged.ini", "this is no list\r\n[\r\n");
        resetCharacters();
    }
    // A townsman and a partner, the list named "old.ini", nothing recorded.
    void resetCharacters()
    {
        npcs().clear(false);
        addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("partner", NPCKind::Partner, {6, 6});
        state().npcListFile = "old.ini";
        moments.calls.clear();
    }
    FailingCreationNpcs& failing() { return static_cast<FailingCreationNpcs&>(npcs()); }

    bool collect(const std::vector<std::string>& names)
    {
        return LoadingSteps::npcCollection(game(), names, moments.started(), moments.completed());
    }

    Moments moments;
};

TEST_F(NpcCollectionTest, TheFirstGoodCandidateReplacesAndTheLaterOnesAdd)
{
    struct Row {
        const char* label;
        std::vector<std::string> names;
        Calls characters;
        Calls moments;
    };
    const Row rows[] = {
        {"a missing, then b and c", {"a.ini", "b.ini", "c.ini"}, {"b1", "b2", "partner", "c1"},
         {"started", "started", "completed"}},
        {"empty and damaged names passed over", {"", "damaged.ini", "c.ini"}, {"c1", "partner"},
         {"started", "completed"}},
    };
    for (const Row& row : rows) {
        resetCharacters();
        EXPECT_TRUE(collect(row.names)) << row.label;
        EXPECT_EQ(npcNames(), row.characters) << row.label;
        EXPECT_EQ(moments.calls, row.moments) << row.label << ": completed once, at the end";
        EXPECT_EQ(state().npcListFile, "") << row.label << ": the list comes from several files";
    }
}

TEST_F(NpcCollectionTest, NothingCommittedIsFalseWithoutTouchingTheWorld)
{
    const std::vector<std::vector<std::string>> lists = {{}, {"a.ini", "missing.ini"}, {"", "damaged.ini"}};
    for (const auto& names : lists) {
        EXPECT_FALSE(collect(names)) << names.size();
        EXPECT_TRUE(moments.calls.empty()) << "never started";
        EXPECT_EQ(npcNames(), (Calls{"townsman", "partner"}));
        EXPECT_EQ(state().npcListFile, "old.ini");
    }
}

TEST_F(NpcCollectionTest, ACandidateThatThrowsBeforeAnyChangeIsLoggedAndPassedOver)
{
    failing().failing = {1};  // b's first character
    const std::string log = capturedLog([&] { EXPECT_TRUE(collect({"b.ini", "c.ini"})); });
    EXPECT_NE(log.find("ScriptAPI: initial NPC collection candidate b.ini threw before mutation: broken character file"),
              std::string::npos)
        << log;
    EXPECT_EQ(npcNames(), (Calls{"c1", "partner"})) << "c replaced the list";
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
}

TEST_F(NpcCollectionTest, AFailureAfterACommitEndsTheBodyAtOnce)
{
    EXPECT_FALSE(collect({"b.ini", "missing.ini", "c.ini"}));
    EXPECT_EQ(npcNames(), (Calls{"b1", "b2", "partner"})) << "b stays committed, c is never tried";
    EXPECT_EQ(moments.calls, (Calls{"started"})) << "not completed: the owner discards the half-loaded world";
}

TEST_F(NpcCollectionTest, AnExceptionAfterACommitPassesOut)
{
    failing().failing = {3};  // c's character, after b's two
    EXPECT_THROW(collect({"b.ini", "c.ini"}), std::runtime_error);
    EXPECT_EQ(npcNames(), (Calls{"b1", "b2", "partner"}));
    EXPECT_EQ(moments.calls, (Calls{"started"}));
}

}  // namespace
}  // namespace LoadStepsTest
