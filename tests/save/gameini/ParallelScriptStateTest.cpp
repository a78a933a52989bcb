// Section [ParallelScript] of game.ini: the counted form written and read,
// its limits, the older numbered form with its path normalisation, and
// entries whose text would break the file.
#include "platform/ini/INIReader.h"
#include "save/gameini/ParallelScriptState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<ParallelScriptEntry>;

// Goes through the text parser, so these cases start from what a game.ini would hold and not from
// a document built in memory.
Entries entriesFromText(const std::string& text)
{
    return ParallelScriptState::read(INIReader::fromText(text.c_str()));
}

TEST(ParallelScriptState, WritesCountedEntriesAndReadsThemBack)
{
    // The middle entry has no script and is dropped on writing. Numbers are given to the kept
    // entries only, so b.lua, third in the list, becomes number 1 and the count is 2.
    const Entries entries = {{"a.lua", "Town", 250}, {"", "skipped", 9}, {"b.lua", "", 0}};
    INIReader document;
    ParallelScriptState::write(document, entries);
    EXPECT_EQ(document.toText(),
              "[parallelscript]\r\n"
              "count=2\r\n"
              "delay0=250\r\n"
              "delay1=0\r\n"
              "map0=Town\r\n"
              "map1=\r\n"
              "script0=a.lua\r\n"
              "script1=b.lua\r\n"
              "\r\n");
    EXPECT_EQ(ParallelScriptState::read(document), (Entries{{"a.lua", "Town", 250}, {"b.lua", "", 0}}));

    // The counted form is taken as written, paths and all.
    EXPECT_EQ(entriesFromText("[ParallelScript]\nCount=1\nScript0=script\\map\\town\\c.lua\nDelay0=x\n"),
              (Entries{{"script\\map\\town\\c.lua", "", 0}}));

    // Written again, the section holds the new entries only.
    ParallelScriptState::write(document, {{"c.lua", "", 5}});
    // The first write left delay1, map1 and script1 behind; they must be gone, not merely hidden
    // by the smaller count.
    EXPECT_EQ(document.getKeys("ParallelScript"), (std::vector<std::string>{"count", "delay0", "map0", "script0"}));
}

TEST(ParallelScriptState, KeepsAtMost1024Entries)
{
    Entries many;
    // Makes 1025 entries, s0.lua to s1024.lua, one more than the limit. The surplus is cut from
    // the end, so s1023.lua is the last one kept.
    for (int i = 0; i < 1025; ++i)
        many.push_back({"s" + std::to_string(i) + ".lua", "", static_cast<std::uint64_t>(i)});
    INIReader document;
    ParallelScriptState::write(document, many);
    EXPECT_EQ(document.getString("ParallelScript", "Count", ""), "1024");
    EXPECT_EQ(document.getString("ParallelScript", "Script1023", ""), "s1023.lua");
    EXPECT_FALSE(document.hasValue("ParallelScript", "Script1024"));

    const Entries read = ParallelScriptState::read(document);
    ASSERT_EQ(read.size(), 1024u);
    EXPECT_EQ(read.back(), (ParallelScriptEntry{"s1023.lua", "", 1023}));
}

TEST(ParallelScriptState, BadCountDropsEveryEntry)
{
    // Every text also holds "0=b.lua", a valid entry of the older form. The empty result shows
    // that a Count key which is present but unusable does not make the reader fall back to that
    // form. A count of 1025 is refused outright, not cut down to 1024.
    for (const char* count : {"1025", "-1", "x", "", "2 3", "0"})
        EXPECT_TRUE(entriesFromText(std::string("[ParallelScript]\nCount=") + count + "\nScript0=a.lua\n0=b.lua\n").empty())
            << count;

    // An entry without a script is skipped together with its map, and reading goes on with the
    // next number. The delay takes the same prefixes as other numbers: 0x20 is 32.
    EXPECT_EQ(entriesFromText("[ParallelScript]\nCount=2\nScript0=\nMap0=m\nScript1=b.lua\nMap1=Town\nDelay1=0x20\n"),
              (Entries{{"b.lua", "Town", 32}}));
    // 1024 is the largest count accepted. Numbers without a script key are passed over, so only
    // number 5 yields an entry.
    EXPECT_EQ(entriesFromText("[ParallelScript]\nCOUNT=1024\nScript5=f.lua\n"), (Entries{{"f.lua", "", 0}}));
}

TEST(ParallelScriptState, ReadsTheOlderNumberedForm)
{
    // Entries come out by number, not by their place in the text: 1 precedes 3. The value of 3
    // splits into path and delay at the colon, then the path splits into map "town" and script
    // "b.lua".
    EXPECT_EQ(entriesFromText("[ParallelScript]\n3=script\\map\\town\\b.lua:500\n1=a.lua\n"),
              (Entries{{"a.lua", "", 0}, {"b.lua", "town", 500}}));

    // Of two keys with one number the first in byte order counts; keys past
    // 1023, too long, or not all digits are no entries.
    EXPECT_EQ(entriesFromText("[ParallelScript]\n7=second.lua\n07=first.lua\n1024=no.lua\n"
                       "99999999999999999999=no.lua\n1023=last.lua\nx1=no.lua\n-1=no.lua\n"),
              (Entries{{"first.lua", "", 0}, {"last.lua", "", 0}}));

    // The delay follows the last ":"; a bad one is 0; an empty value or
    // script is skipped.
    EXPECT_EQ(entriesFromText("[ParallelScript]\n0=a.lua:b:12\n1=c.lua:soon\n2=\n3=:40\n4=d.lua:\n"),
              (Entries{{"a.lua:b", "", 12}, {"c.lua", "", 0}, {"d.lua", "", 0}}));
}

TEST(ParallelScriptState, NormalisesOlderScriptPaths)
{
    // Slashes of both kinds and any letter case match the known folders, while the remaining name
    // and the map keep their own case. "script/map/town" has no file after the map name and stays
    // whole; in "script/map/town/sub/c.lua" just the first folder is the map, and "sub/c.lua"
    // remains. An entry that already has a map is left untouched.
    const struct {
        const char* script;
        const char* map;
        const char* wantScript;
        const char* wantMap;
    } cases[] = {
        {"Script\\Map\\Town\\a.lua", "", "a.lua", "Town"},
        {"./script/common/x.lua", "", "x.lua", ""},
        {"data/script/goods/g.lua", "", "g.lua", ""},
        {"b.lua", "", "b.lua", ""},
        {"./././x.lua", "", "x.lua", ""},
        {"data/SCRIPT/Common/Hello.LUA", "", "Hello.LUA", ""},
        {"script/map/town", "", "script/map/town", ""},
        {"script/map/town/sub/c.lua", "", "sub/c.lua", "town"},
        {"a/script/x/script/map/m/c.lua", "", "c.lua", "m"},
        {"script/other/c.lua", "", "script/other/c.lua", ""},
        {"script\\map\\town\\a.lua", "kept", "script\\map\\town\\a.lua", "kept"},
    };
    for (const auto& c : cases) {
        // The delay of 7 is there to show that normalising changes nothing but script and map.
        ParallelScriptEntry entry{c.script, c.map, 7};
        normalizeScriptPath(entry);
        EXPECT_EQ(entry, (ParallelScriptEntry{c.wantScript, c.wantMap, 7})) << c.script;
    }
}

TEST(ParallelScriptState, EntriesWithControlBytesAreNotWritten)
{
    // The bad bytes sit in a script (a line break that would open a new section), in a map and, as
    // a tab, in a script again. Good entries stand on both sides, so dropping the bad ones must
    // neither stop the write nor leave gaps in the numbers.
    const Entries entries = {{"a.lua", "", 1},
                             {"x.lua\r\n[State]\r\nMap=evil", "", 2},
                             {"b.lua", "m\n", 3},
                             {std::string("t\tab.lua"), "", 4},
                             {"c.lua", "Town", 5}};
    INIReader document;
    // Capturing has to start before the write, which is what logs.
    testing::internal::CaptureStderr();
    ParallelScriptState::write(document, entries);
    const std::string log = testing::internal::GetCapturedStderr();
    // One line for the whole write.
    const std::string line = "GameManager: parallel script entry with control characters not saved\n";
    EXPECT_TRUE(log.ends_with(line)) << log;
    // The first match lies at the very end, so the message occurs once; the newline count then
    // rules out other lines. Text before the message on the same line is still allowed.
    EXPECT_EQ(log.find(line), log.size() - line.size()) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // Parsing the written text again is what would reveal a smuggled [State] section; the document
    // in memory could not show it.
    const INIReader reread = INIReader::fromText(document.toText().c_str());
    EXPECT_EQ(reread.getSections(), std::vector<std::string>{"parallelscript"});
    EXPECT_EQ(reread.getKeys("ParallelScript"),
              (std::vector<std::string>{"count", "delay0", "delay1", "map0", "map1", "script0", "script1"}));
    // c.lua was fifth in the list and is now number 1, directly after a.lua.
    EXPECT_EQ(ParallelScriptState::read(reread), (Entries{{"a.lua", "", 1}, {"c.lua", "Town", 5}}));
}

}  // namespace
