// The character and object list readers side by side: the exact read of
// bytes handed in, the standard and the compatible read by name, and the
// preflight.
#include "ListFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ListFileTest {
namespace {

// Runs the same list text through six ways of reading it, for characters and for objects, and
// compares success, section count, mismatch flag and log. The fixture's `read` puts the text into
// the save folder, calls the chosen reader and gathers the result, and table rows or small
// switches supply what each reader should answer. Exact and standard readers fail on a bad count,
// a gap or unparsable text; compatible ones keep what they can and raise the mismatch flag. The
// last tests call the byte readers, the file readers and the preflight directly, for input refused
// outright and for missing files.
enum class ListReader { NpcExact, NpcStandard, NpcCompatible, ObjectExact, ObjectStandard, ObjectCompatible };

struct ReadOutcome {
    bool ok = false;
    std::int32_t sections = 0;
    bool mismatch = false;
    std::string log;
};

bool readsObjects(ListReader reader)
{
    return reader == ListReader::ObjectExact || reader == ListReader::ObjectStandard ||
           reader == ListReader::ObjectCompatible;
}

const char* readerName(ListReader reader)
{
    static const char* const names[] = {"npc exact",   "npc standard",    "npc compatible",
                                        "object exact", "object standard", "object compatible"};
    // The enumerator's value is the index, so the names must stand in the order of the enum.
    return names[static_cast<int>(reader)];
}

// A reader missing from this vector is left out of the tests that loop over it, without any
// failure to show for it.
const std::vector<ListReader> kAllReaders = {ListReader::NpcExact,      ListReader::NpcStandard,
                                             ListReader::NpcCompatible, ListReader::ObjectExact,
                                             ListReader::ObjectStandard, ListReader::ObjectCompatible};

class ListReadTest : public ListFileFixture {
protected:
    // Reads `text` with one reader: bytes named "x.ini", or the file
    // "list.ini" of the save folder.
    ReadOutcome read(ListReader reader, const std::string& text)
    {
        // Written for the byte readers too, which do not use it. Each call puts its own text in
        // place of the last, so no row reads another's file.
        writeSave("game/list.ini", text);
        ReadOutcome outcome;
        outcome.log = capturedLog([&] {
            PreparedNpcList npcList;
            PreparedObjectList objectList;
            switch (reader) {
            case ListReader::NpcExact:
                outcome.ok = NPCManager::prepareNpcListFromBytes("x.ini", text, npcList);
                break;
            case ListReader::NpcStandard:
            case ListReader::NpcCompatible:
                outcome.ok =
                    NPCManager::prepareNpcListFromFile("list.ini", npcList, reader == ListReader::NpcCompatible);
                break;
            case ListReader::ObjectExact:
                outcome.ok = ObjectManager::parseExactObjectList("x.ini", text, objectList);
                break;
            case ListReader::ObjectStandard:
            case ListReader::ObjectCompatible:
                outcome.ok = ObjectManager::parseCompatibleObjectList("list.ini", objectList,
                                                                      reader == ListReader::ObjectCompatible);
                break;
            }
            if (readsObjects(reader)) {
                // Validity follows success even when nothing was loaded: a compatible read of
                // unparsable text gives a valid list with 0 sections.
                EXPECT_EQ(objectList.isValid(), outcome.ok);
                outcome.sections = objectList.sectionCount();
                outcome.mismatch = objectList.countMismatch();
            } else {
                EXPECT_EQ(npcList.isValid(), outcome.ok);
                outcome.sections = npcList.sectionCount;
                outcome.mismatch = npcList.countMismatch;
            }
        });
        return outcome;
    }
    ReadOutcome readSections(ListReader reader, const std::optional<std::string>& count, const std::vector<int>& at)
    {
        return read(reader, listText(readsObjects(reader) ? "OBJ" : "NPC", count, at));
    }
};

// The log line an invalid count gives each reader (7 sections present).
std::string invalidCountLine(ListReader reader)
{
    // The 7 is fixed in both compatible lines, so a caller must supply exactly sections 0 to 6.
    // The object reader logs the same wording after a gap, while the character reader names the
    // invalid count.
    switch (reader) {
    case ListReader::NpcExact:
        return "NPCManager: invalid exact NPC count in x.ini";
    case ListReader::NpcStandard:
        return "NPCManager: invalid NPC count in save\\game\\list.ini";
    case ListReader::NpcCompatible:
        return "NPCManager: compatible NPC list save\\game\\list.ini declares an invalid count; loading 7 "
               "contiguous sections";
    case ListReader::ObjectExact:
        return "ObjectManager: invalid exact object count in x.ini";
    case ListReader::ObjectStandard:
        return "ObjectManager: invalid object count in save\\game\\list.ini";
    case ListReader::ObjectCompatible:
        return "ObjectManager: compatible object list save\\game\\list.ini loads 7 contiguous sections";
    }
    // Not reached by the six readers. A new reader needs a case of its own, because an empty
    // string is found in any log and the caller's check would pass.
    return {};
}

bool isCompatible(ListReader reader)
{
    return reader == ListReader::NpcCompatible || reader == ListReader::ObjectCompatible;
}

TEST_F(ListReadTest, CountsAreReadExactlyByEveryReader)
{
    struct CountCase {
        std::optional<std::string> text;
        bool valid;
        std::int32_t value;
    };
    // Blanks around the number are accepted and "-0" counts as 0, whereas a trailing letter, a
    // plus sign, a negative number, an empty value and a missing key are invalid. 4097 is one
    // above the limit of 4096.
    const std::vector<CountCase> cases = {
        {" 7 ", true, 7},   {"-0", true, 0},     {"7a", false, 0}, {"-1", false, 0},
        {"+2", false, 0},   {"4097", false, 0},  {"", false, 0},   {std::nullopt, false, 0},
    };
    for (const CountCase& row : cases) {
        for (ListReader reader : kAllReaders) {
            SCOPED_TRACE(std::string(readerName(reader)) + " count '" + row.text.value_or("<none>") + "'");
            const ReadOutcome outcome = readSections(reader, row.text, indicesUpTo(7));
            if (row.valid) {
                EXPECT_TRUE(outcome.ok);
                // For "-0" this is 0 although seven sections are present: a valid count decides
                // alone, with no mismatch and no log line.
                EXPECT_EQ(outcome.sections, row.value);
                EXPECT_FALSE(outcome.mismatch);
                EXPECT_EQ(outcome.log, "");
            } else {
                EXPECT_EQ(outcome.ok, isCompatible(reader));
                EXPECT_NE(outcome.log.find(invalidCountLine(reader)), std::string::npos) << outcome.log;
                if (isCompatible(reader)) {
                    // The declared text is set aside and the sections are counted instead, up to
                    // the first missing one: here 000 to 006.
                    EXPECT_EQ(outcome.sections, 7);
                    EXPECT_TRUE(outcome.mismatch);
                }
            }
        }
    }
}

TEST_F(ListReadTest, AnInvalidCountScansAtMost4096Sections)
{
    for (ListReader reader : {ListReader::NpcCompatible, ListReader::ObjectCompatible}) {
        // The indices run from 0 to 4096, one section more than the limit. The declared 4097 is
        // invalid, so the scan decides, and it stops at the limit even though section 4096 exists.
        const ReadOutcome outcome = readSections(reader, "4097", indicesUpTo(4097));
        EXPECT_TRUE(outcome.ok) << readerName(reader);
        EXPECT_EQ(outcome.sections, 4096) << readerName(reader);
        EXPECT_TRUE(outcome.mismatch);
    }
}

TEST_F(ListReadTest, AGapEndsTheCompatibleReadAndFailsTheOthersNamingTheSection)
{
    const std::vector<std::pair<ListReader, std::string>> expected = {
        {ListReader::NpcExact, "NPCManager: missing section NPC001 in exact NPC list x.ini"},
        {ListReader::NpcStandard, "NPCManager: missing section NPC001 in save\\game\\list.ini"},
        {ListReader::NpcCompatible,
         "NPCManager: compatible NPC list save\\game\\list.ini declares 3 NPCs; loading 1 contiguous sections"},
        {ListReader::ObjectExact, "ObjectManager: missing section OBJ001 in exact object list x.ini"},
        {ListReader::ObjectStandard, "ObjectManager: missing section OBJ001 in save\\game\\list.ini"},
        {ListReader::ObjectCompatible, "ObjectManager: compatible object list save\\game\\list.ini loads 1 contiguous "
                                       "sections"},
    };
    for (const auto& [reader, line] : expected) {
        SCOPED_TRACE(readerName(reader));
        // The count says 3 but index 1 is missing. Exact and standard readers fail at 001;
        // compatible ones keep section 000 and drop 002, although it is present.
        const ReadOutcome outcome = readSections(reader, "3", {0, 2});
        EXPECT_EQ(outcome.ok, isCompatible(reader));
        EXPECT_NE(outcome.log.find(line), std::string::npos) << outcome.log;
        if (isCompatible(reader)) {
            EXPECT_EQ(outcome.sections, 1);
            EXPECT_TRUE(outcome.mismatch);
        }
    }
}

TEST_F(ListReadTest, CountZeroWithSectionsIsAnEmptyListAndExtraSectionsAreIgnored)
{
    for (ListReader reader : kAllReaders) {
        SCOPED_TRACE(readerName(reader));
        const ReadOutcome empty = readSections(reader, "0", {0, 1});
        EXPECT_TRUE(empty.ok);
        EXPECT_EQ(empty.sections, 0);
        EXPECT_FALSE(empty.mismatch);
        // A mismatch means an invalid count or too few sections, not surplus ones: with a count of
        // 1 and two sections, one is read and nothing is logged.
        const ReadOutcome fewer = readSections(reader, "1", {0, 1});
        EXPECT_EQ(fewer.sections, 1);
        EXPECT_FALSE(fewer.mismatch);
        EXPECT_EQ(fewer.log, "");
    }
}

TEST_F(ListReadTest, UnparsableTextFailsExactAndStandardAndLoadsEmptyWhenCompatible)
{
    // The line without an equals sign makes the whole text unparsable. The NPC section can stay
    // for the object readers too, since parsing fails before sections are looked up.
    const std::string text = "[Head]\r\nCount=1\r\nnot a pair\r\n[NPC000]\r\nName=a\r\n";
    const std::vector<std::pair<ListReader, std::string>> expected = {
        {ListReader::NpcExact, "NPCManager: invalid exact NPC list x.ini"},
        {ListReader::NpcStandard, "NPCManager: invalid NPC list save\\game\\list.ini"},
        {ListReader::NpcCompatible, "NPCManager: compatible NPC list save\\game\\list.ini has invalid or empty INI "
                                    "content; loading an empty list"},
        {ListReader::ObjectExact, "ObjectManager: invalid exact object list x.ini"},
        {ListReader::ObjectStandard, "ObjectManager: invalid object list save\\game\\list.ini"},
        {ListReader::ObjectCompatible, "ObjectManager: compatible object list save\\game\\list.ini has invalid or "
                                       "empty INI content; loading an empty list"},
    };
    for (const auto& [reader, line] : expected) {
        SCOPED_TRACE(readerName(reader));
        const ReadOutcome outcome = read(reader, text);
        EXPECT_EQ(outcome.ok, isCompatible(reader));
        EXPECT_NE(outcome.log.find(line), std::string::npos) << outcome.log;
        EXPECT_EQ(outcome.sections, 0);
        // The raised flag sets this empty list apart from a proper Count=0, where the mismatch
        // stays false.
        EXPECT_EQ(outcome.mismatch, isCompatible(reader));
    }
}

TEST_F(ListReadTest, BytesWithoutANameOrTooManyOrWithANulAreRefusedSilently)
{
    // Without sections the text is the same for characters and objects, so both readers can be
    // given it, and a refusal stems from the name, the size or the added bytes alone.
    const std::string good = listText("NPC", "0", {});
    std::string oversized(std::size_t{16 * 1024 * 1024} + 1, ' ');
    oversized.replace(0, good.size(), good);
    // The length 19 is given because construction from a plain C string would stop at the NUL and
    // yield a valid 17-byte list: 8 bytes for the head line, 9 for the count line, then the NUL
    // and an x.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", good},
        {"x.ini", ""},
        {"x.ini", oversized},
        {"x.ini", std::string("[Head]\r\nCount=0\r\n\0x", 19)},
    };
    for (const auto& [name, bytes] : refused) {
        PreparedNpcList npcList;
        PreparedObjectList objectList;
        const std::string log = capturedLog([&] {
            EXPECT_FALSE(NPCManager::prepareNpcListFromBytes(name, bytes, npcList));
            EXPECT_FALSE(ObjectManager::parseExactObjectList(name, bytes, objectList));
            EXPECT_FALSE(npcs->loadNpcListFromBytes(name, bytes, true, {}, {}));
        });
        EXPECT_EQ(log, "") << name << " of " << bytes.size() << " bytes";
        EXPECT_FALSE(npcList.isValid());
        EXPECT_FALSE(objectList.isValid());
    }
    // The same list 1 byte shorter is read.
    oversized.pop_back();
    PreparedNpcList largest;
    EXPECT_TRUE(NPCManager::prepareNpcListFromBytes("x.ini", oversized, largest));
}

TEST_F(ListReadTest, AMissingFileIsReportedByName)
{
    PreparedNpcList npcList;
    PreparedObjectList objectList;
    // The compatible flag is set in both calls and still does not help: leniency covers what is in
    // a file, not its absence.
    const std::string log = capturedLog([&] {
        EXPECT_FALSE(NPCManager::prepareNpcListFromFile("nope.ini", npcList, true));
        EXPECT_FALSE(ObjectManager::parseCompatibleObjectList("nope.ini", objectList, true));
    });
    EXPECT_NE(log.find("NPCManager: NPC list missing nope.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("ObjectManager: unable to read object list nope.ini"), std::string::npos) << log;
}

TEST_F(ListReadTest, PreflightLogsReadAndParseFailuresOnly)
{
    struct PreflightCase {
        std::string npcText;
        std::string objectText;
        bool passes;
        std::string npcLine;
        std::string objectLine;
    };
    const std::string unparsable = "[Head]\r\nCount=0\r\nnot a pair\r\n";
    // Preflight is as strict as the standard read: a bad count (2a) and a gap (index 1 of 3) both
    // fail it, but without a log line. Only the row that cannot be parsed expects text.
    const std::vector<PreflightCase> cases = {
        {listText("NPC", "2", {0, 1}), listText("OBJ", "2", {0, 1}), true, "", ""},
        {listText("NPC", "2a", {0, 1}), listText("OBJ", "2a", {0, 1}), false, "", ""},
        {listText("NPC", "3", {0, 2}), listText("OBJ", "3", {0, 2}), false, "", ""},
        {unparsable, unparsable, false, "NPCManager: NPC preflight parse failed save\\game\\npc.ini",
         "ObjectManager: object preflight parse failed save\\game\\obj.ini"},
    };
    for (const PreflightCase& row : cases) {
        writeSave("game/npc.ini", row.npcText);
        writeSave("game/obj.ini", row.objectText);
        std::string log = capturedLog([&] { EXPECT_EQ(NPCManager::preflightNpcList("npc.ini"), row.passes); });
        EXPECT_EQ(log.empty(), row.npcLine.empty()) << log;
        // For a row that expects silence the line is empty and is found in any log, so the
        // comparison above does the checking there; this one serves the unparsable row.
        EXPECT_NE(log.find(row.npcLine), std::string::npos) << log;
        log = capturedLog([&] { EXPECT_EQ(ObjectManager::preflightObjectList("obj.ini"), row.passes); });
        EXPECT_EQ(log.empty(), row.objectLine.empty()) << log;
        EXPECT_NE(log.find(row.objectLine), std::string::npos) << log;
    }
    // A read failure quotes the name as it was passed in, without the save folder path that the
    // parse failures show.
    const std::string log = capturedLog([] {
        EXPECT_FALSE(NPCManager::preflightNpcList("nope.ini"));
        EXPECT_FALSE(ObjectManager::preflightObjectList("nope.ini"));
    });
    EXPECT_NE(log.find("NPCManager: NPC preflight read failed nope.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("ObjectManager: object preflight read failed nope.ini"), std::string::npos) << log;
}

}  // namespace
}  // namespace ListFileTest
