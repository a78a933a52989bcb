// The value readers and text helpers of the attribute section, as tables.
#include "npc/core/NPC.h"
#include "npc/inifile/NPCIniValues.h"
#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"

#include "CharacterSectionWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the small functions that turn ini text into a character's values: times, booleans, hex
// words, patrol points, image candidates and names. Most tests run a table of inputs or a small
// section through one function and compare the result, and several also pass a null reader, which
// must give a fallback. The later tests hand over an NPC and look at which fields change and which
// stay. The tests share no objects, but the locale test changes a setting of the whole process and
// has to put it back.
struct SecondsCase {
    const char* text;
    std::uint64_t ms;
};

// The number at the start of the text is used and the rest ignored, so "1.5abc" gives 1500. Text
// without a number, negative values and values that are not finite all give 0.
TEST(NPCIniSecondsTest, TextBecomesRoundedMilliseconds)
{
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // Half a millisecond rounds up: 0.0005 s gives 1 and 0.0004 s gives 0. 1e17 s would be 1e20
    // ms, more than 64 bits hold, so it stops at the maximum. 1e400 does not even fit a double and
    // gives 0, as "inf" does.
    const std::vector<SecondsCase> cases = {
        {"0.0004", 0}, {"0.0005", 1}, {"2.5", 2500}, {"0x1p1", 2000}, {" 3 ", 3000}, {"1.5abc", 1500},
        {"inf", 0},    {"nan", 0},    {"-1", 0},     {"", 0},         {"abc", 0},    {"0", 0},
        {"1e17", top}, {"1e400", 0},  {"+2", 2000},  {"--2", 0},      {"0x", 0},
    };
    for (const SecondsCase& c : cases)
        EXPECT_EQ(NPCIni::secondsTextToMilliseconds(c.text), c.ms) << '"' << c.text << '"';
}

TEST(NPCIniSecondsTest, CommaLocaleDoesNotChangeTheDecimalMark)
{
    // Copied into a string because the next setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null for a locale that is not installed, so the second name is tried only
    // when the first one fails.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    const INIReader ini = TestSupport::characterSection("Init", {{"A", "2,5"}, {"B", "2.5"}});
    // Reading stops at the comma, which leaves 2 and so 2000 ms; if the locale were used, this
    // would be 2500 and "2.5" would become 2000.
    EXPECT_EQ(NPCIni::readSecondsAsMilliseconds(&ini, "Init", "A"), 2000u);
    EXPECT_EQ(NPCIni::readSecondsAsMilliseconds(&ini, "Init", "B"), 2500u);
    EXPECT_EQ(NPCIni::readSecondsAsMilliseconds(nullptr, "Init", "B"), 0u);
    // The locale belongs to the whole process, so leaving it switched would affect the tests that
    // run afterwards.
    std::setlocale(LC_NUMERIC, previous.c_str());
    // Without such a locale the checks above still pass but show less, so the log says so.
    if (!switched)
        GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked under the C locale";
}

// Three rules in one section: when a time falls back to the given default, when a boolean moves on
// to its older key, and what counts as a present key.
TEST(NPCIniValueReadersTest, MillisecondsBooleansAndPresence)
{
    const INIReader ini = TestSupport::characterSection(
        "Init", {{"Zero", "0"}, {"Neg", "-5"}, {"Good", "250"}, {"Bad", "x"}, {"First", " "}, {"Second", "yes"},
                 {"Both", "off"}, {"Empty", ""}});
    // Zero is refused just like a negative number or text, so the default of 1000 takes its place.
    EXPECT_EQ(NPCIni::readPositiveMilliseconds(&ini, "Init", "Zero", 1000), 1000u);
    EXPECT_EQ(NPCIni::readPositiveMilliseconds(&ini, "Init", "Neg", 1000), 1000u);
    EXPECT_EQ(NPCIni::readPositiveMilliseconds(&ini, "Init", "Bad", 7), 7u);
    EXPECT_EQ(NPCIni::readPositiveMilliseconds(&ini, "Init", "Good", 1000), 250u);
    EXPECT_EQ(NPCIni::readPositiveMilliseconds(nullptr, "Init", "Good", 9), 9u);
    // First holds only a space and counts as not given, so the "yes" of Second decides.
    EXPECT_TRUE(NPCIni::readBooleanWithLegacyKey(&ini, "Init", "First", "Second", false));
    // "off" is a real answer, so neither the "yes" of the second key nor the default of true is
    // used.
    EXPECT_FALSE(NPCIni::readBooleanWithLegacyKey(&ini, "Init", "Both", "Second", true));
    EXPECT_TRUE(NPCIni::readBooleanWithLegacyKey(nullptr, "Init", "Both", "Second", true));
    // The key is found in any case and counts as present even though its value is empty.
    EXPECT_TRUE(NPCIni::hasIniKey(&ini, "Init", "EMPTY"));
    EXPECT_FALSE(NPCIni::hasIniKey(&ini, "Init", "Missing"));
    EXPECT_FALSE(NPCIni::hasIniKey(nullptr, "Init", "Empty"));
}

TEST(NPCIniTextTest, TrimLowerAndCompare)
{
    // All six whitespace characters are removed at the ends, while the space between the words
    // stays.
    EXPECT_EQ(NPCIni::trimWhitespace(" \t\r\n\v\fa b\f "), "a b");
    EXPECT_EQ(NPCIni::trimWhitespace(" \t "), "");
    // Only ASCII letters change. The two bytes above that range come back as they were, so
    // multi-byte text is not damaged.
    EXPECT_EQ(toLowerCopy("AbC\xC3\x84"), "abc\xC3\x84");
    EXPECT_TRUE(NPCIni::equalsTrimmedIgnoreCase("  Guard ", "gUARD"));
    EXPECT_FALSE(NPCIni::equalsTrimmedIgnoreCase("Guard", "Guards"));
}

// Eight digits make one 32-bit number with its lowest byte first, starting at a given character
// offset.
TEST(NPCIniHexTest, DigitsAndLittleEndianWords)
{
    const std::vector<std::pair<char, int>> digits = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {' ', -1}};
    for (const auto& [c, v] : digits)
        EXPECT_EQ(hexDigitValue(c), v) << c;

    std::int32_t value = 0;
    EXPECT_TRUE(NPCIni::parseHexInt32LE("0A000000", 0, value));
    EXPECT_EQ(value, 10);
    // The offset skips the two letters; the bytes 78 56 34 12 are then put together from the last
    // to the first, giving 0x12345678.
    EXPECT_TRUE(NPCIni::parseHexInt32LE("xx78563412", 2, value));
    EXPECT_EQ(value, 0x12345678);
    // All 32 bits may be set, so the result is a negative number and not an overflow.
    EXPECT_TRUE(NPCIni::parseHexInt32LE("ffffffff", 0, value));
    EXPECT_EQ(value, -1);
    // A known value shows that a failed parse leaves the output alone. The failures are a bad last
    // digit, two digits too few, and an offset beyond the eight characters.
    value = 5;
    EXPECT_FALSE(NPCIni::parseHexInt32LE("0A00000G", 0, value));
    EXPECT_FALSE(NPCIni::parseHexInt32LE("0A0000", 0, value));
    EXPECT_FALSE(NPCIni::parseHexInt32LE("0A000000", 9, value));
    EXPECT_EQ(value, 5);
}

struct FixedPosCase {
    std::string text;
    std::vector<TileCoord> points;
};

// A point takes 16 digits, eight for x and eight for y. Fewer than two points make no patrol, and
// whatever ends the list early keeps the points read before it.
TEST(NPCIniFixedPosTest, PatrolPointsFromHexGroups)
{
    const std::string p1 = "0A00000014000000";
    const std::string p2 = "0B00000015000000";
    // This group is the end mark, so the tile (0, 0) cannot be a patrol point.
    const std::string zero(16, '0');
    const std::vector<FixedPosCase> cases = {
        {p1, {}},                                          // one point is no patrol
        {p1 + p2, {{10, 20}, {11, 21}}},
        {p1 + p2 + zero + p1, {{10, 20}, {11, 21}}},       // a zero group ends the list
        {p1 + "0b00000015000000", {{10, 20}, {11, 21}}},  // either case
        {p1 + p2 + "0C0000001G000000", {{10, 20}, {11, 21}}},  // a bad digit keeps the points before
        {p1 + p2 + "0C000000", {{10, 20}, {11, 21}}},       // a half group is dropped
        {"0A00000", {}},
        {"", {}},
    };
    for (const FixedPosCase& c : cases) {
        NPC npc;
        // Starts from a stale index because parsing resets it to 0. A caller that has an index
        // from the section must therefore apply it after the parse.
        npc.CurrentFixedPosIndex = 3;
        NPCIni::parseFixedPos(npc, c.text);
        // The text is kept as given even when it yields no points, so it can be written back
        // unchanged.
        EXPECT_EQ(npc.FixedPos, c.text);
        EXPECT_EQ(npc.fixedPosPoints, c.points) << c.text;
        EXPECT_EQ(npc.CurrentFixedPosIndex, 0);
    }
}

TEST(NPCIniSignalTest, CandidatesForASignalName)
{
    std::vector<std::string> list;
    // A bare name is trimmed, placed in the signal folder and tried first as it is, then with
    // three extensions in this order.
    NPCIni::addSignalImageCandidates(list, " mark ");
    EXPECT_EQ(list, (std::vector<std::string>{"asf\\signal\\mark", "asf\\signal\\mark.png", "asf\\signal\\mark.asf",
                                              "asf\\signal\\mark.mpc"}));
    // Forward slashes are turned into backslashes before the comparison, so this is the first
    // entry again and nothing is added.
    NPCIni::addSignalImageCandidates(list, "asf/signal/mark");  // already listed
    EXPECT_EQ(list.size(), 4u);

    list.clear();
    // A name with a folder and an extension is already complete and gives a single candidate.
    NPCIni::addSignalImageCandidates(list, "my/dir.x/icon.asf");
    EXPECT_EQ(list, (std::vector<std::string>{"my\\dir.x\\icon.asf"}));
    list.clear();
    // The dot belongs to the folder and is no extension, so the extensions are still tried.
    NPCIni::addSignalImageCandidates(list, "dir.x/icon");
    EXPECT_EQ(list.size(), 4u);
    list.clear();
    NPCIni::addSignalImageCandidates(list, "  ");
    EXPECT_TRUE(list.empty());
}

// The order is the character's Name, then the element's name. A null element gives empty text, and
// a plain element has only the second.
TEST(NPCIniDisplayNameTest, NameOfCharacterElseElementName)
{
    EXPECT_EQ(NPCIni::elementDisplayName(nullptr), "");
    auto npc = std::make_shared<NPC>();
    npc->name = "npc-x";
    EXPECT_EQ(NPCIni::elementDisplayName(npc), "npc-x");
    npc->Name = "Guard";
    EXPECT_EQ(NPCIni::elementDisplayName(npc), "Guard");
    auto element = std::make_shared<GameElement>();
    element->name = "obj-well";
    EXPECT_EQ(NPCIni::elementDisplayName(element), "obj-well");
}

// Records the action-resource loads the section reader asks for.
class ResourceLoadRecorder : public NPC {
public:
    // Notes the call and passes it on to the base class, so the record is really filled; the check
    // of soundFile at the end of the test below needs that.
    void readActionResource(NPCActionResource* record, INIReader* ini, const std::string& section) override
    {
        loads.push_back(section);
        NPC::readActionResource(record, ini, section);
    }
    std::vector<std::string> loads;
};

// What decides is whether an Image, Shade or Sound key is present, not whether it has a value.
// Without one the loader must not run, since it would empty a record filled earlier.
TEST(NPCIniActionResourceTest, LoadsOnlyWhenTheSectionNamesAResourceKey)
{
    struct Case {
        const char* text;
        bool loads;
    };
    const Case cases[] = {
        {"[Stand]\nImage=stand.asf\n", true},
        {"[Stand]\nShade=stand-shade.asf\n", true},
        {"[Stand]\nSound=step.wav\n", true},
        {"[Stand]\nimage=stand.asf\n", true},  // keys are found in any case
        {"[Stand]\nImage=\n", true},            // present, if empty
        {"[Stand]\nPicture=stand.asf\n", false},
        {"[Stand]\n", false},
        {"[Walk]\nImage=walk.asf\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto npc = std::make_shared<ResourceLoadRecorder>();
        INIReader ini = INIReader::fromText(c.text);
        NPCActionResource record;
        // A marker from an earlier load; it is still there only if the loader was not called.
        record.imageFile = "old.asf";
        NPCIni::loadActionResourceIfPresent(&ini, "Stand", *npc, record);
        EXPECT_EQ(npc->loads, c.loads ? std::vector<std::string>{"Stand"} : std::vector<std::string>{});
        if (!c.loads) {
            EXPECT_EQ(record.imageFile, "old.asf") << "a section that says nothing keeps the record";
        }
    }
    // The loader reads the record whole: absent keys become empty.
    auto npc = std::make_shared<ResourceLoadRecorder>();
    INIReader ini = INIReader::fromText("[Stand]\nSound=step.wav\n");
    NPCActionResource record;
    record.imageFile = "old.asf";
    NPCIni::loadActionResourceIfPresent(&ini, "Stand", *npc, record);
    EXPECT_EQ(record.soundFile, "step.wav");
    EXPECT_EQ(record.imageFile, "");
    // A null reader makes no call, so the count stays at the one load from before.
    NPCIni::loadActionResourceIfPresent(nullptr, "Stand", *npc, record);
    EXPECT_EQ(npc->loads.size(), 1u);
}

// A load without a reader reports failure but has cleared the transient state by then. Values are
// set on both sides of the line, so the test shows what is cleared and what the failed load leaves
// alone.
TEST(NPCIniReaderlessReadTest, ClearsOnlyTheTransientState)
{
    auto npc = std::make_shared<NPC>();
    auto owner = std::make_shared<NPC>();
    auto followed = std::make_shared<NPC>();
    npc->Name = "Guard";
    npc->Life = 55;
    npc->partnerRecordName = "ally";
    npc->partnerIndex = 2;
    npc->partnerRecordExists = true;
    // Set to false because the cleared state of this flag is true, unlike the flags around it.
    npc->partnerEquipmentValid = false;
    npc->defeatRewardGranted = true;
    npc->outOfCombatTime = 4000;
    npc->regenCarry = {0.5, 0.25, 0.125};
    npc->partnerMagicIndex = 3;  // released with the resources
    npc->actionResources[0].imageFile = "stand.asf";
    npc->summonExperienceOwner = owner;
    npc->isSummoned = true;
    npc->followElement = followed;

    // The result is false, so a caller must not take the object as unchanged after a failed load.
    EXPECT_FALSE(npc->loadFromIni(nullptr, "Init"));
    EXPECT_TRUE(npc->partnerRecordName.empty());
    EXPECT_EQ(npc->partnerIndex, -1);
    EXPECT_FALSE(npc->partnerRecordExists);
    EXPECT_TRUE(npc->partnerEquipmentValid);
    EXPECT_FALSE(npc->defeatRewardGranted);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{}));
    EXPECT_EQ(npc->partnerMagicIndex, -1);
    EXPECT_TRUE(npc->actionResources[0].imageFile.empty());
    EXPECT_FALSE(npc->summonExperienceOwner);
    EXPECT_FALSE(npc->isSummoned);
    // Nothing else: no key is read and nothing defaults.
    EXPECT_EQ(npc->Name, "Guard");
    EXPECT_EQ(npc->Life, 55);
    // The local pointer keeps the followed character alive, so lock() could come back empty only
    // if the load had dropped the link.
    EXPECT_EQ(npc->followElement.lock(), followed);
}

}  // namespace
