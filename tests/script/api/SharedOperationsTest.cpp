// The small operations the command families share, and the empty script
// name.
#include "npc/core/NPC.h"
#include "platform/files/paths/PathResolution.h"
#include "script/api/ScriptLookup.h"
#include "script/api/SharedOperations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ScriptNameTest, BlankOrZeroNamesMeanNoScript)
{
    // Surrounding whitespace, vertical tab and form feed included, is dropped first; what remains
    // must be nothing or a single "0". So "\t0\n" counts as empty.
    for (const char* name : {"", " ", " 0 ", "\t0\n", "0", "\r\n\v\f"})
        EXPECT_TRUE(ScriptLookup::isEmptyScriptName(name)) << '"' << name << '"';
    // Only one exact zero means no script: "00" and "-0" are names, and " 0 0 " still has a blank
    // inside after trimming.
    for (const char* name : {"00", "0x", "a", " 0 0 ", "-0", "0.lua"})
        EXPECT_FALSE(ScriptLookup::isEmptyScriptName(name)) << '"' << name << '"';
}

TEST(SharedOperationsTest, TextHelpers)
{
    // '@' and '[' border A to Z, '`' and '{' border a to z, so a range off by one would show. The
    // two high bytes are one UTF-8 capital letter and must pass untouched.
    EXPECT_EQ(toLowerAscii("AbZ@[`{09 \xC3\x84"), "abz@[`{09 \xC3\x84") << "only A to Z change";
    EXPECT_EQ(fileNameAfterLastSlash("a/b/c"), "c");
    EXPECT_EQ(fileNameAfterLastSlash("c"), "c");
    EXPECT_EQ(fileNameAfterLastSlash("a\\b"), "a\\b") << "a backslash is no slash here";
    EXPECT_EQ(fileNameAfterLastSlash("a/"), "");
    EXPECT_EQ(makeString("text"), "text");
    EXPECT_THROW(makeString(nullptr), std::logic_error);
}

// Records which of the two special-action requests it got.
class SpecialActionNpc : public NPC {
public:
    bool playSpecialAction(const std::string& file) override
    {
        calls.push_back("play " + file);
        return true;
    }
    std::uint32_t playSpecialActionAndWait(const std::string& file) override
    {
        calls.push_back("wait " + file);
        return 4;
    }
    std::vector<std::string> calls;
};

TEST(SharedOperationsTest, TheSpecialActionPlaysOrWaits)
{
    SpecialActionNpc npc;
    // Without waiting, the bool true comes back as 1; with waiting, the 4 is handed on unchanged.
    EXPECT_EQ(playCharacterSpecialAction(npc, "dance.asf", false), 1u);
    EXPECT_EQ(playCharacterSpecialAction(npc, "bow.asf", true), 4u);
    EXPECT_EQ(npc.calls, (std::vector<std::string>{"play dance.asf", "wait bow.asf"}));
}

}  // namespace
