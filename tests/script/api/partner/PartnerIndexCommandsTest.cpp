// GetPartnerIdx and GetPartnerIndex over a temporary pack: where the first
// partner of the live list stands in "partneridx.ini".
#include "LoadStepsFixture.h"

#include "npc/core/NPCKinds.h"
#include "script/api/ScriptVariables.h"
#include "script/api/memo/MemoOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

// The tests write a partner table into the pack, fill the live list with characters and compare
// the index that the two script commands give. A listed partner gets the number of its entry, an
// unlisted one the first number without a name, and an empty list of partners gives 0. Each table
// row rebuilds both the character list and the file, so rows do not depend on one another.
class PartnerIndexCommandsTest : public LoadStepsTest {};

TEST_F(PartnerIndexCommandsTest, TheFirstPartnerIsFoundOrGetsTheFirstFreeNumber)
{
    const std::string listed = "[Init]\r\n1=Bob\r\n2=Cid\r\n3=Ann\r\n";
    // With names under 1 to 3, "ann" matches none of them and gets 4. In the gap row the count
    // stops at the empty entry 2, so Ann under 3 is not reached and the answer is 2.
    const struct {
        const char* label;
        std::vector<std::string> partners;  // in list order
        std::optional<std::string> table;   // none: no file
        std::int32_t index;
    } cases[] = {
        {"no partner", {}, listed, 0},
        {"no table", {"Ann"}, std::nullopt, 1},
        {"an empty table", {"Ann"}, "", 1},
        {"listed third", {"Ann"}, listed, 3},
        {"the first partner counts", {"Cid", "Ann"}, listed, 2},
        {"unlisted", {"Dan"}, "[Init]\r\n1=Bob\r\n2=Cid\r\n", 3},
        {"a gap ends the count", {"Ann"}, "[Init]\r\n1=Bob\r\n2=\r\n3=Ann\r\n", 2},
        {"names match exactly", {"ann"}, listed, 4},
        {"another section", {"Ann"}, "[Other]\r\n1=Ann\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        npcs().clear(false);
        // A table left by the row before would otherwise be read by the row that expects no file.
        std::filesystem::remove(dir.path() / "assets/pack/partneridx.ini");
        if (c.table)
            dir.writeFile("assets/pack/partneridx.ini", *c.table);
        // A character of another kind with a listed name is no partner.
        addNpc("Bob", NPCKind::Plain, {1, 1});
        std::int32_t column = 2;
        for (const std::string& name : c.partners)
            addNpc(name, NPCKind::Partner, {column++, 4});

        // One chunk covers both forms: the first stores into the variable it is given, the second
        // returns the number to Lua.
        const auto run = world->run("getpartneridx('idx')\nreturned = getpartnerindex()");
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(ScriptVariables::getVar(game(), "idx"), c.index);
        EXPECT_EQ(world->globalInteger("returned"), c.index);
        EXPECT_EQ(ScriptVariables::getVar(game(), MemoOperations::kPartnerIndexVariable), c.index);
    }
}

TEST_F(PartnerIndexCommandsTest, WithoutAVariableNothingIsStored)
{
    addNpc("Ann", NPCKind::Partner, {2, 4});
    const auto run = world->run("getpartneridx()");
    EXPECT_EQ(run.status, 0) << run.log;
    // The whole variable list must be empty, so a call without a name does not write the fixed
    // partner index variable either.
    EXPECT_TRUE(game().variableList()->snapshot().empty());
}

}  // namespace
}  // namespace LoadStepsTest
