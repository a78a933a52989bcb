// The document finds sections through an index kept beside its ordered map
// and reads records through section views; every way a section is added,
// copied or moved must leave both in step, and the name order must stay the
// byte order that the written text relies on.
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kNumbered = "[Pro1]\nA=1\n[pro10]\nb=10\n[PRO2]\nc=2\n";

TEST(INIReaderSections, CopiesKeepSectionsOfTheirOwn)
{
    INIReader original = INIReader::fromText(kNumbered);
    INIReader copy = original;
    copy.setString("PRO1", "a", "copy");
    copy.setString("Fresh", "k", "c");
    original.setString("pro1", "A", "original");
    original.setString("Other", "k", "o");

    EXPECT_EQ(original.getString("Pro1", "a", ""), "original");
    EXPECT_EQ(copy.getString("pRO1", "A", ""), "copy");
    EXPECT_TRUE(copy.hasSection("FRESH"));
    EXPECT_FALSE(original.hasSection("fresh"));
    EXPECT_TRUE(original.hasSection("other"));
    EXPECT_FALSE(copy.hasSection("OTHER"));

    // The copy must not reach into the original's sections once it is gone.
    INIReader assigned = INIReader::fromText("[gone]\nx=1\n");
    {
        const INIReader source = original;
        assigned = source;
    }
    original.setString("pro10", "b", "changed");
    EXPECT_FALSE(assigned.hasSection("gone"));
    EXPECT_EQ(assigned.getString("PRO10", "B", ""), "10");
    assigned.setString("pro2", "c", "assigned");
    EXPECT_EQ(assigned.getString("pro2", "c", ""), "assigned");
    EXPECT_EQ(original.getString("pro2", "c", ""), "2");
    EXPECT_EQ(assigned.toText(), "[other]\r\nk=o\r\n\r\n[pro1]\r\na=original\r\n\r\n[pro10]\r\nb=10\r\n\r\n"
                                 "[pro2]\r\nc=assigned\r\n\r\n");

    const INIReader& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.getString("pro1", "a", ""), "original");
}

TEST(INIReaderSections, MovesTakeTheSectionsAlong)
{
    INIReader source = INIReader::fromText(kNumbered);
    INIReader moved(std::move(source));
    EXPECT_EQ(moved.getString("pro2", "C", ""), "2");
    moved.setString("Late", "k", "v");
    EXPECT_TRUE(moved.hasSection("late"));

    INIReader target = INIReader::fromText("[old]\nx=1\n");
    target = std::move(moved);
    EXPECT_FALSE(target.hasSection("old"));
    EXPECT_EQ(target.getString("LATE", "K", ""), "v");
    EXPECT_EQ(target.getString("pro10", "b", ""), "10");
    target.setString("pro10", "b", "after");
    EXPECT_EQ(target.getString("Pro10", "B", ""), "after");

    // What is left behind is an empty, usable document.
    // NOLINTBEGIN(bugprone-use-after-move)
    EXPECT_FALSE(source.hasSection("pro1"));
    EXPECT_TRUE(moved.getSections().empty());
    moved.setString("again", "k", "1");
    EXPECT_EQ(moved.getString("AGAIN", "k", ""), "1");
    EXPECT_EQ(moved.toText(), "[again]\r\nk=1\r\n\r\n");
    // NOLINTEND(bugprone-use-after-move)
}

TEST(INIReaderSections, NamesSetInAnyCaseAreFoundInAnyCase)
{
    const std::string longName(100, 'N');
    const std::string longLower(100, 'n');
    const struct {
        std::string setSection, setKey, getSection, getKey;
    } cases[] = {
        {"NewSection", "Key", "newsection", "KEY"},
        {"new", "MiXeD", "NEW", "mixed"},
        {"", "top", "", "TOP"},
        {"with space", "k", "WITH SPACE", "K"},
        // Longer than the look-up's buffer on the stack.
        {longName, longName, longLower, longName},
        {"Pro1", "Level", "pro1", "level"},
    };
    for (const auto& c : cases) {
        INIReader document = INIReader::fromText(kNumbered);
        document.setString(c.setSection, c.setKey, "value");
        EXPECT_TRUE(document.hasSection(c.getSection)) << c.setSection;
        EXPECT_EQ(document.getString(c.getSection, c.getKey, "-"), "value") << c.setSection;
        EXPECT_EQ(document.section(c.getSection).getString(c.getKey, "-"), "value") << c.setSection;
        document.deleteKey(c.getSection, c.getKey);
        EXPECT_FALSE(document.hasValue(c.setSection, c.setKey)) << c.setSection;
        EXPECT_TRUE(document.hasSection(c.setSection)) << c.setSection;
    }
}

TEST(INIReaderSections, NamesKeepByteOrder)
{
    // Differences before, at and after the eighth byte, prefixes, and bytes
    // above 0x7F, which sort after every ASCII byte.
    const std::vector<std::string> names = {
        "pro1",      "pro10",      "pro100",     "pro2",          "abcdefgh",  "abcdefgh0", "abcdefgg",
        "abcdefgi",  "abcdefghij", "abcdefghik", "abcdefghijklmnopq",          "abcdefghijklmnopr",
        "abcdefghijklmnop",        "a\xe4",      "a\x7f",         "b",         "\xff",      "",
        "abcdefg",   "abcdefh",
    };
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());

    INIReader sections;
    INIReader keys;
    for (const std::string& name : names) {
        sections.setString(name, "k", "1");
        keys.setString("s", name, name);
    }
    EXPECT_EQ(sections.getSections(), sorted);
    EXPECT_EQ(keys.getKeys("s"), sorted);

    IniSectionView flat = keys.section("s");
    flat.makeFlat();
    for (const std::string& name : names) {
        EXPECT_TRUE(sections.hasSection(name)) << name;
        EXPECT_EQ(flat.getString(name, "-"), name) << name;
    }
    for (const char* absent : {"pro", "pro3", "abcdefgh1", "abcdefghijklmno", "abcdefghijklmnopqr", "a\xe5", "c"})
        EXPECT_FALSE(flat.hasValue(absent)) << absent;
}

TEST(INIReaderSections, ViewsReadAsTheDocumentDoes)
{
    // Keys of eight and sixteen bytes, and bytes above ASCII that only
    // look like capitals in their low seven bits (0xC9 is 'I' | 0x80).
    const char* text = "[Rec]\nCount=0x10\nRate=2.5\nOn=yes\nTint=1,2,3\nEmpty=\nName=Hero\n"
                       "MagicWhenNewPositionLastTileX=4\nMagicWhenNewPositionLastTileY=5\n"
                       "EightKey=8\nSixteenBytesKey1=16\nCaf\xc9=7\n";
    const char* keys[] = {"count", "RATE", "on",      "Tint",  "empty", "name", "missing",
                          "",      "magicwhennewpositionlasttilex", "MagicWhenNewPositionLastTileY",
                          "MagicWhenNewPositionLastTile", "eightkey", "EIGHTKEy", "eightke",
                          "sixteenbyteskey1", "SixteenBytesKey2", "caf\xc9", "CAF\xc9", "caf\xe9"};
    for (const std::int32_t mode : {INIReader::lowerCaseKeys, INIReader::keepKeyCase}) {
        const INIReader document = INIReader::fromText(text, mode);
        const IniSectionView tree = document.section("REC");
        IniSectionView flat = document.section("rec");
        flat.makeFlat();
        ASSERT_TRUE(tree.exists());
        const IniSectionView* const views[] = {&tree, &flat};
        for (const IniSectionView* view : views) {
            for (const char* key : keys) {
                EXPECT_EQ(view->hasValue(key), document.hasValue("rec", key)) << key << " mode " << mode;
                EXPECT_EQ(view->getString(key, "-"), document.getString("rec", key, "-")) << key;
                EXPECT_EQ(view->getInteger(key, -7), document.getInteger("rec", key, -7)) << key;
                EXPECT_EQ(view->getFloat(key, -1.0f), document.getFloat("rec", key, -1.0f)) << key;
                EXPECT_EQ(view->getBoolean(key, true), document.getBoolean("rec", key, true)) << key;
                EXPECT_EQ(view->getColor(key, 9u), document.getColor("rec", key, 9u)) << key;
            }
        }
        std::vector<std::string> listed;
        for (const auto& entry : flat)
            listed.push_back(entry.first);
        EXPECT_EQ(listed, document.getKeys("rec"));
    }

    // A view of an absent section reads every key as absent.
    const INIReader document = INIReader::fromText(text);
    IniSectionView absent = document.section("other");
    absent.makeFlat();
    EXPECT_FALSE(absent.exists());
    EXPECT_EQ(absent.getString("count", "-"), "-");
    EXPECT_EQ(absent.getInteger("count", 3), 3);
    EXPECT_TRUE(absent.begin() == absent.end());
}

// A view that follows remembered places must find exactly what a plain
// look-up finds, section after section: keys that moved, keys a section
// lacks (before its first key, between two, after its last), keys that
// share length and end bytes (so that they share a place's tag), odd case
// and long keys.
TEST(INIReaderSections, FollowedPlacesFindWhatALookUpFinds)
{
    // Differing only in bytes 8..10 and 19..21: the same tag.
    const std::string twinA = "abcdefghAAAijklmnopQQQqrstuvwx";
    const std::string twinB = "abcdefghBBBijklmnopRRRqrstuvwx";
    const std::string longKey(80, 'L');
    const std::string text = "[same1]\nBeta=1\nGamma=2\nDelta=3\n" + twinA + "=a\n" + twinB + "=b\n"
                             "[same2]\nbeta=4\ngamma=5\ndelta=6\n" + twinA + "=c\n" + twinB + "=d\n"
                             "[moved]\nAlpha=7\nbeta=8\nomega=9\n" + twinB + "=e\n" + longKey + "=f\n"
                             "[sparse]\nzz=10\n"
                             "[one]\n" + twinA + "=g\n";
    const std::vector<std::string> asked = {"beta", "GAMMA", "Delta", twinA, twinB, "alpha", "OMEGA", "zz",
                                            "",     "a",     "beta2", "zzz", "c",   "Gamm", longKey,
                                            std::string(80, 'l'), twinA.substr(0, 29) + "X"};
    const char* const order[] = {"same1", "same2", "moved", "sparse", "one", "missing", "same1", "moved", "same2"};
    for (const std::int32_t mode : {INIReader::lowerCaseKeys, INIReader::keepKeyCase}) {
        const INIReader document = INIReader::fromText(text.c_str(), mode);
        IniKeyPlaces places;
        for (const bool reversed : {false, true}) {
            for (const char* name : order) {
                IniSectionView followed = document.section(name);
                followed.followPlaces(places);
                const IniSectionView plain = document.section(name);
                for (std::size_t i = 0; i < asked.size(); ++i) {
                    const std::string& key = asked[reversed ? asked.size() - 1 - i : i];
                    EXPECT_EQ(followed.find(key), plain.find(key)) << name << " " << key << " mode " << mode;
                }
            }
        }
    }
}

// A whole section set at once must leave the document exactly as setting
// its keys one by one does, whatever case each document keeps keys in and
// whatever the target section already holds.
TEST(INIReaderSections, SettingASectionWholeMatchesKeyByKey)
{
    const char* source = "[Rec]\nCount=7\ncount=8\nName=Hero\nEmpty=\n"
                         "MagicWhenNewPositionLastTileX=4\nzeta=last\n";
    struct Case {
        const char* what;
        std::int32_t sourceMode;
        std::int32_t targetMode;
        const char* target;   // the document written into, before
        const char* dropped;  // a key of its "out" deleted first, or null
    };
    const Case cases[] = {
        {"both lower-case, new section", INIReader::lowerCaseKeys, INIReader::lowerCaseKeys, "", nullptr},
        {"both keep case, new section", INIReader::keepKeyCase, INIReader::keepKeyCase, "", nullptr},
        {"keep-case source into lower-case", INIReader::keepKeyCase, INIReader::lowerCaseKeys, "", nullptr},
        {"lower-case source into keep-case", INIReader::lowerCaseKeys, INIReader::keepKeyCase, "", nullptr},
        {"existing keys are overwritten, others stay", INIReader::lowerCaseKeys, INIReader::lowerCaseKeys,
         "[OUT]\nname=old\nkept=1\n[other]\nx=1\n", nullptr},
        {"existing keys in keep case", INIReader::keepKeyCase, INIReader::keepKeyCase, "[out]\nName=old\nname=1\n", nullptr},
        {"existing section without keys", INIReader::lowerCaseKeys, INIReader::lowerCaseKeys, "[out]\nk=1\n", "k"},
    };
    for (const Case& c : cases) {
        const INIReader from = INIReader::fromText(source, c.sourceMode);
        IniSectionView keys = from.section("rec");
        keys.makeFlat();
        INIReader whole = INIReader::fromText(c.target, c.targetMode);
        INIReader oneByOne = INIReader::fromText(c.target, c.targetMode);
        if (c.dropped) {
            whole.deleteKey("out", c.dropped);
            oneByOne.deleteKey("out", c.dropped);
        }
        whole.setSection("Out", keys);
        for (const auto& [key, value] : keys)
            oneByOne.setString("Out", key, value);
        EXPECT_EQ(whole.toText(), oneByOne.toText()) << c.what;
        EXPECT_EQ(whole.getKeys("out"), oneByOne.getKeys("out")) << c.what;
        EXPECT_EQ(whole.getString("OUT", "count", "-"), oneByOne.getString("OUT", "count", "-")) << c.what;
        // The copy is the document's own: changing the source leaves it.
        whole.setString("out", "zeta", "changed");
        EXPECT_EQ(from.getString("rec", "zeta", ""), "last") << c.what;
    }

    // Nothing to set makes no section, as no setString call makes none.
    const INIReader empty = INIReader::fromText("[rec]\nk=1\n");
    INIReader target;
    target.setSection("out", empty.section("absent"));
    EXPECT_FALSE(target.hasSection("out"));
    EXPECT_EQ(target.toText(), "");
}

// Many keys set at once must leave the document exactly as setString for
// each pair in turn does: keys in any order and case, repeats (the last
// wins), keys the section already holds, in either case mode.
TEST(INIReaderSections, SettingManyKeysMatchesSettingThemInTurn)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        std::int32_t mode;
        const char* target;  // the document written into, before
        Pairs pairs;
    };
    const Case cases[] = {
        {"out of order into a new section", INIReader::lowerCaseKeys, "",
         {{"Path10X", "10"}, {"Path2X", "2"}, {"Path1X", "1"}, {"Count", "3"}}},
        {"repeats in any case, the last winning", INIReader::lowerCaseKeys, "",
         {{"Name", "first"}, {"zeta", "z"}, {"NAME", "second"}, {"name", "third"}, {"Zeta", "Z"}}},
        {"held keys overwritten, others kept", INIReader::lowerCaseKeys, "[out]\nname=old\nkept=1\nz=9\n[other]\nx=1\n",
         {{"z", "new"}, {"a", "1"}, {"Name", "new"}, {"m", ""}}},
        {"keep case", INIReader::keepKeyCase, "[out]\nName=old\nname=1\n",
         {{"name", "2"}, {"Name", "new"}, {"NAME", "3"}, {"Name", "newer"}}},
    };
    for (const Case& c : cases) {
        INIReader together = INIReader::fromText(c.target, c.mode);
        INIReader inTurn = INIReader::fromText(c.target, c.mode);
        together.setStrings("Out", c.pairs);
        for (const auto& [key, value] : c.pairs)
            inTurn.setString("Out", key, value);
        EXPECT_EQ(together.toText(), inTurn.toText()) << c.what;
        EXPECT_EQ(together.getKeys("out"), inTurn.getKeys("out")) << c.what;
    }

    // No pairs make no section, as no setString call makes none.
    INIReader target;
    target.setStrings("out", {});
    EXPECT_FALSE(target.hasSection("out"));
}

// A batched document must end exactly as one written call by call: sets and
// deletes of one key in either order, runs on one section broken by other
// sections and by reads, deletes from sections held before or never made,
// keys the section already holds, in either case mode. Reads in the middle
// of a batch see every call before them.
TEST(INIReaderSections, ABatchEndsAsTheCallsMadeOneByOne)
{
    struct Call {
        enum Kind { Set, Delete, Read } kind;
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* what;
        std::int32_t mode;
        const char* target;  // the document written into, before
        std::vector<Call> calls;
    };
    using C = Call;
    // One writer's run of calls on each of several sections, as a save file
    // is written: a run that repeats the run before is stored the way that
    // one was, so each way of repeating it only in part must still end as
    // the calls made one by one (keys shorter and longer than eight bytes,
    // differing in case, in one last byte, in bytes past ASCII or in the
    // bytes around the capitals).
    const std::vector<Call> writerRun = {
        {C::Set, "", "LongKeyNumber10X", "1"},
        {C::Set, "", "k", "2"},
        {C::Delete, "", "Gone", ""},
        {C::Set, "", "Short", "3"},
        {C::Set, "", "MagicWhenNewPositionLastTileX", "4"},
        {C::Set, "", "LongName\xC1x", "5"},
        {C::Set, "", "Boundary@Z[", "6"},
    };
    struct Variant {
        std::size_t length;  // of writerRun kept
        std::size_t changed;  // the call replaced, or past the run
        Call replacement;
        std::vector<Call> added;
    };
    const Variant variants[] = {
        {7, 0, {C::Set, "", "LONGKEYNUMBER10x", "7"}, {}},
        {7, 6, {C::Set, "", "Boundary`z{", "8"}, {}},
        {7, 3, {C::Set, "", "shorT", "13"}, {}},
        {7, 1, {C::Set, "", "j", "14"}, {}},
        {7, 5, {C::Set, "", "LongName\xE1x", "9"}, {}},
        {7, 2, {C::Set, "", "Gone", "10"}, {}},
        {7, 4, {C::Set, "", "MagicWhenNewPositionLastTileY", "11"}, {}},
        {3, 7, {}, {}},
        {7, 7, {}, {{C::Set, "", "k", "12"}, {C::Delete, "", "Short", ""}}},
    };
    // Each variant follows a run that repeats the whole writer's run. Names
    // of one length differ in their first or their last byte only.
    static const char* const sections[] = {"R1",
                                           "R2",
                                           "Rec01",
                                           "Rec02",
                                           "1Rec0",
                                           "2Rec0",
                                           "Record01",
                                           "Record02",
                                           "1Record0",
                                           "2Record0",
                                           "RecordNumber0001",
                                           "RecordNumber0002",
                                           "1RecordNumber000",
                                           "2RecordNumber000",
                                           "RecordNumber00001",
                                           "RecordNumber00002",
                                           "R3",
                                           "R4"};
    std::vector<Call> repeatedRuns;
    std::size_t next = 0;
    for (const Variant& variant : variants) {
        for (Call call : writerRun) {
            call.section = sections[next];
            repeatedRuns.push_back(call);
        }
        ++next;
        const std::size_t first = repeatedRuns.size();
        for (std::size_t i = 0; i < variant.length; ++i)
            repeatedRuns.push_back(i == variant.changed ? variant.replacement : writerRun[i]);
        repeatedRuns.insert(repeatedRuns.end(), variant.added.begin(), variant.added.end());
        for (std::size_t i = first; i < repeatedRuns.size(); ++i)
            repeatedRuns[i].section = sections[next];
        ++next;
    }
    const Case cases[] = {
        {"runs repeating the run before", INIReader::lowerCaseKeys, "[rec02]\nshort=old\nzz=1\n", repeatedRuns},
        {"runs repeating the run before, keep case", INIReader::keepKeyCase, "", repeatedRuns},
        {"out of order, repeats, last wins", INIReader::lowerCaseKeys, "",
         {{C::Set, "Rec", "Path10X", "10"}, {C::Set, "Rec", "Path2X", "2"}, {C::Set, "rec", "NAME", "a"},
          {C::Set, "Rec", "name", "b"}, {C::Set, "Rec", "Count", "3"}}},
        {"set then deleted, deleted then set", INIReader::lowerCaseKeys, "[rec]\nold=1\nkept=2\n",
         {{C::Set, "Rec", "gone", "1"}, {C::Delete, "Rec", "Gone", ""}, {C::Delete, "Rec", "old", ""},
          {C::Set, "Rec", "OLD", "back"}, {C::Delete, "Rec", "never", ""}, {C::Set, "Rec", "z", ""}}},
        {"a section that only loses its one key stays", INIReader::lowerCaseKeys, "",
         {{C::Set, "Only", "k", "1"}, {C::Delete, "Only", "k", ""}, {C::Delete, "Absent", "k", ""}}},
        {"runs broken by other sections and reads", INIReader::lowerCaseKeys, "[b]\nx=0\n",
         {{C::Set, "A", "k2", "1"}, {C::Set, "B", "x", "1"}, {C::Set, "A", "k1", "2"}, {C::Read, "A", "k2", ""},
          {C::Set, "A", "k2", "3"}, {C::Delete, "B", "x", ""}, {C::Set, "A", "k0", "4"}, {C::Read, "B", "x", ""},
          {C::Delete, "A", "k1", ""}}},
        {"keep case", INIReader::keepKeyCase, "[rec]\nName=old\nname=1\n",
         {{C::Set, "rec", "name", "2"}, {C::Delete, "rec", "Name", ""}, {C::Set, "rec", "NAME", "3"},
          {C::Set, "rec", "Name", "new"}, {C::Delete, "rec", "NAME", ""}}},
    };
    for (const Case& c : cases) {
        INIReader batched = INIReader::fromText(c.target, c.mode);
        INIReader oneByOne = INIReader::fromText(c.target, c.mode);
        {
            const INIReader::BatchScope batch(batched);
            for (const Call& call : c.calls) {
                if (call.kind == Call::Set) {
                    batched.setString(call.section, call.key, call.value);
                    oneByOne.setString(call.section, call.key, call.value);
                } else if (call.kind == Call::Delete) {
                    batched.deleteKey(call.section, call.key);
                    oneByOne.deleteKey(call.section, call.key);
                } else {
                    EXPECT_EQ(batched.getString(call.section, call.key, "absent"),
                              oneByOne.getString(call.section, call.key, "absent"))
                        << c.what << ": read " << call.section << "/" << call.key;
                    EXPECT_EQ(batched.toText(), oneByOne.toText()) << c.what;
                }
            }
            // A copy taken in the middle of a batch holds every call too.
            const INIReader copy = batched;
            EXPECT_EQ(copy.toText(), oneByOne.toText()) << c.what;
        }
        EXPECT_EQ(batched.toText(), oneByOne.toText()) << c.what;
        EXPECT_EQ(batched.getSections(), oneByOne.getSections()) << c.what;
        // Written one by one after the batch, as any document.
        batched.setString("Rec", "after", "1");
        oneByOne.setString("Rec", "after", "1");
        EXPECT_EQ(batched.toText(), oneByOne.toText()) << c.what;
    }

    // A batched document moved away takes its batch along.
    INIReader first;
    first.beginBatch();
    first.setString("rec", "b", "2");
    first.setString("rec", "a", "1");
    INIReader second = std::move(first);
    second.setString("rec", "c", "3");
    second.endBatch();
    EXPECT_EQ(second.toText(), "[rec]\r\na=1\r\nb=2\r\nc=3\r\n\r\n");
}

// A section set into itself stays as it is.
TEST(INIReaderSections, SettingASectionIntoItselfChangesNothing)
{
    INIReader document = INIReader::fromText("[rec]\nb=2\na=1\n");
    document.setString("rec", "c", "3");
    const std::string before = document.toText();
    document.setSection("rec", document.section("rec"));
    EXPECT_EQ(document.toText(), before);
}

}  // namespace
