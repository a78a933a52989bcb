/*
 * Drives a VariableList through its setters, load, save, clear and drop, and checks both the texts
 * it stores and the change events it sends to a recording trace writer. The fixture creates the
 * store and attaches the writer before a test body runs, and SaveFolderFixture supplies the folder
 * behind the save helpers. Values are held as text, so a variable set as one kind can be read as
 * another, and several tests rely on that. Where only later events matter, a test clears
 * writer.changes once its starting values are set.
 */
#include "world/state/VariableList.h"

#include "RecordingTraceWriter.h"
#include "SaveFolderFixture.h"
#include "platform/editorrun/RuntimeTraceRecord.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <algorithm>
#include <limits>
#include <random>
#include <string>

namespace {

using Changes = std::vector<RecordingTraceWriter::Change>;

class VariableListTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        // Setters do nothing on a list without a store, so this has to come before a test sets
        // anything.
        list.ensureStore();
        // The second argument supplies the running script's execution id. It is empty here;
        // ExecutionIdOnlyWhenAScriptRuns passes a real one.
        list.setTraceSink(&writer, {});
    }

    // Declared before the list, so it is destroyed after it and the pointer given to setTraceSink
    // stays valid for the list's whole life.
    RecordingTraceWriter writer;
    VariableList list;
};

TEST_F(VariableListTest, IntegersReadInCNotationAndClampTo32Bits)
{
    // A leading 0 means octal (010 is 1*8+0 = 8) and 0x means hex (0x1F is 16+15 = 31). Reading
    // stops at the first character that does not fit, so " 7 apples" gives 7 and "abc" gives 0.
    // Values out of range stop at the nearest limit instead of wrapping.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"010", 8},
        {"0x1F", 31},
        {"abc", 0},
        {"-12", -12},
        {" 7 apples", 7},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        list.setString("v", c.text);
        EXPECT_EQ(list.getInt("v"), c.value) << c.text;
    }
    // An absent name reads as 0, just like text that is no number; only has() tells the two apart.
    EXPECT_EQ(list.getInt("absent"), 0);
}

TEST_F(VariableListTest, NamesAreCaseSensitive)
{
    list.setInt("Flag", 1);
    list.setInt("flag", 2);
    EXPECT_EQ(list.getInt("Flag"), 1);
    EXPECT_EQ(list.getInt("flag"), 2);
    EXPECT_FALSE(list.has("FLAG"));
}

TEST_F(VariableListTest, CreatingAVariableTracesEvenAnEqualValue)
{
    // The absent variable already reads as 0, yet its creation is an event of its own, with "0"
    // both before and after.
    list.setInt("door", 0);
    EXPECT_EQ(writer.changes, Changes{traced("door", 0, "0", "0")});
    list.setInt("door", 0);
    EXPECT_EQ(writer.changes.size(), 1u) << "setting the value it has traces nothing";
    list.setInt("door", 0x7fffffff);
    EXPECT_EQ(writer.changes.back(), traced("door", 0, "0", "2147483647"));
}

TEST_F(VariableListTest, EachKindTracesItsCodeAndText)
{
    // A new boolean counts as false before its first set, so setting it to true traces "false" to
    // "true".
    list.setBool("lit", true);
    list.setBool("lit", false);
    list.setString("who", "Ana");
    list.setString("who", "");
    EXPECT_EQ(writer.changes, (Changes{traced("lit", 3, "false", "true"), traced("lit", 3, "true", "false"),
                                       traced("who", 2, "", "Ana"), traced("who", 2, "Ana", "")}));
    // The trace says "false" but the stored text is "0": the two forms of a boolean differ. An
    // empty string, as in "who" below, still counts as a present variable.
    EXPECT_EQ(list.getString("lit"), "0");
    EXPECT_TRUE(list.has("who"));
}

TEST_F(VariableListTest, RealsTraceNineDigitsInAnyLocale)
{
    // Nine significant digits are enough to tell any two floats apart. Trailing zeros are dropped,
    // the exponent has no plus sign or padding, and negative zero loses its sign. Floats near
    // 123456789 are 8 apart, so that literal is really 123456792.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1e-5f, "9.99999975e-6"}, {0.1f, "0.100000001"}, {1e10f, "1e10"},
        {-0.0f, "0"},             {-2.5f, "-2.5"},       {123456789.0f, "123456792"},
    };
    // Numbers are written and read the same under a locale whose decimal
    // mark is a comma, when the system has one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string restore = previous ? previous : "C";
    // When the locale is missing the call changes nothing, so the cases still run in the current
    // locale and the skip is reported only afterwards.
    const bool german = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    for (const auto& c : cases) {
        writer.changes.clear();
        // Gives every case the same starting value. The events of this step are cleared, so
        // exactly one event, from 7 to the case's value, must remain.
        list.setFloat("r", 7.0f);
        writer.changes.clear();
        list.setFloat("r", c.value);
        ASSERT_EQ(writer.changes.size(), 1u) << c.text;
        EXPECT_EQ(writer.changes[0], traced("r", 1, "7", c.text));
    }
    // The locale belongs to the whole process, and GTEST_SKIP returns from the test, so it is put
    // back first.
    std::setlocale(LC_ALL, restore.c_str());
    if (!german)
        GTEST_SKIP() << "no comma-decimal locale on this system; checked in the C locale only";
}

TEST_F(VariableListTest, RealsWithoutATextAreNotTraced)
{
    // Creating a variable is normally traced, so an empty event list here shows that the event was
    // held back because NaN and infinity have no trace text.
    list.setFloat("r", std::numeric_limits<float>::quiet_NaN());
    list.setFloat("r", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(writer.changes.empty());
    EXPECT_FALSE(formatTraceReal(-std::numeric_limits<float>::infinity()).has_value());
    EXPECT_EQ(formatTraceReal(1e9f), "1e9");
    // The literal rounds to the smallest positive float, 2^-149, and the text shows that value,
    // not 1.5e-45.
    EXPECT_EQ(formatTraceReal(1.5e-45f), "1.40129846e-45");
    EXPECT_EQ(formatTraceReal(0.5f), "0.5");
}

// The writer refuses an event that breaks the trace format and fails the
// trace, so every text the list traces must pass its checks.
TEST_F(VariableListTest, TracedTextsPassTheTraceFormatsChecks)
{
    list.setInt("i", -7);
    list.setInt("i", 0);
    list.setInt("i", std::numeric_limits<std::int32_t>::min());
    const float reals[] = {0.0f, -0.0f, 1.5f, 1e-7f, 3.4e38f, std::numeric_limits<float>::denorm_min(), -2.5e-20f};
    for (float value : reals) {
        // 99 is none of the tested values, so the next set is a real change and its text reaches
        // the writer.
        list.setFloat("r", 99.0f);
        list.setFloat("r", value);
    }
    list.setBool("b", true);
    list.setBool("b", false);
    list.setString("s", "tab\there");
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(writer.changes.empty());
    for (const auto& change : writer.changes) {
        EditorRun::RuntimeTraceEvent event;
        // The recorded kind is cast straight to TraceValueType, so the list's codes have to match
        // that enum's values.
        event.payload = EditorRun::VariableChangeEvent{{}, change.name,
                                                       static_cast<EditorRun::TraceValueType>(change.kind),
                                                       change.before, change.after};
        EXPECT_TRUE(EditorRun::validateRuntimeTraceEvent(event)) << testing::PrintToString(change);
    }
}

TEST_F(VariableListTest, ExecutionIdOnlyWhenAScriptRuns)
{
    std::uint64_t running = 0;
    // The lambda captures by reference, so changing running changes what the next event carries.
    // An id of 0 means that no script runs, and the event then has no id.
    list.setTraceSink(&writer, [&running] { return running; });
    list.setInt("a", 1);
    running = 42;
    list.setInt("a", 2);
    ASSERT_EQ(writer.changes.size(), 2u);
    EXPECT_FALSE(writer.changes[0].hasExecutionId);
    EXPECT_TRUE(writer.changes[1].hasExecutionId);
    EXPECT_EQ(writer.changes[1].executionId, 42u);
}

TEST_F(VariableListTest, NoWriterOrNoNameMeansNoTrace)
{
    list.setString("", "x");
    EXPECT_TRUE(writer.changes.empty());
    // A null writer turns tracing off even with an id source present, while the set itself still
    // takes effect.
    list.setTraceSink(nullptr, [] { return std::uint64_t{9}; });
    list.setInt("a", 1);
    EXPECT_EQ(list.getInt("a"), 1);
    EXPECT_TRUE(writer.changes.empty());
}

TEST_F(VariableListTest, SettersNeedAStore)
{
    // No ensureStore call here: the set is dropped silently, with no variable and no event, and
    // save reports failure.
    VariableList bare;
    bare.setTraceSink(&writer, {});
    bare.setInt("a", 1);
    EXPECT_FALSE(bare.has("a"));
    EXPECT_TRUE(bare.snapshot().empty());
    EXPECT_FALSE(bare.save());
    EXPECT_TRUE(writer.changes.empty());
    list.setInt("a", 1);
    list.dropStore();
    EXPECT_EQ(list.getInt("a"), 0);
    EXPECT_EQ(writer.changes.size(), 1u) << "dropping the store is not traced";
}

TEST_F(VariableListTest, SaveRoundTrips)
{
    list.setInt("Gate", -3);
    list.setString("name", "Ana Lee");
    list.setFloat("speed", 1.5f);
    ASSERT_TRUE(list.save());
    // The file holds reals with six decimals, so 1.5 becomes 1.500000, unlike the short form used
    // in the trace. Lines end in CRLF and a blank line closes the section.
    EXPECT_EQ(readSave("game/variable.ini"), "[variable]\r\nGate=-3\r\nname=Ana Lee\r\nspeed=1.500000\r\n\r\n");

    // This list never calls ensureStore; a successful load creates the store itself.
    VariableList loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.snapshot(), list.snapshot());
    EXPECT_EQ(loaded.getInt("Gate"), -3);
}

// The file a save writes is the loaded document with each set applied to
// it, whatever order new names come in and whatever else the file holds;
// loaded values read as their texts do.
TEST_F(VariableListTest, SavedFileIsTheLoadedDocumentWithEverySetApplied)
{
    const std::string file = "[other]\r\nz=1\r\n[variable]\r\nm=0x1F\r\nB=yes\r\nspeed=2.5\r\nold=kept\r\n";
    writeSave("game/variable.ini", file);
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.getInt("m"), 31);
    EXPECT_TRUE(list.getBool("B"));
    EXPECT_EQ(list.getFloat("speed"), 2.5f);
    // Reading "2.5" as an integer stops at the point and gives 2.
    EXPECT_EQ(list.getInt("speed"), 2);

    // The reference reader gets the same sets as the list. It must keep key case, because the list
    // treats names that differ only in case as different variables.
    INIReader reference = INIReader::fromText(file.c_str(), INIReader::keepKeyCase);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("n" + std::to_string(i));
    // Adds names the file already has (m, B), names that sort before and after the n names (A, ~),
    // the empty name, and a second n10 so that one set overwrites an earlier one.
    names.insert(names.end(), {"m", "B", "A", "~", "", "n10"});
    // The fixed seed keeps the order repeatable, so a failure can be reproduced.
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        switch (i % 4) {
        case 0:
            list.setInt(name, static_cast<std::int32_t>(i) - 100);
            reference.setInteger("variable", name, static_cast<std::int64_t>(i) - 100);
            break;
        case 1:
            // The leading 0 makes these texts octal to an integer read: at i = 17 "017" gives 15,
            // and at i = 9 "09" gives 0. List and reference must agree on both.
            list.setString(name, "0" + std::to_string(i));
            reference.setString("variable", name, "0" + std::to_string(i));
            break;
        case 2:
            // Of the indexes that reach this case, 2, 10, 18 and so on give true, while 6, 14 and
            // so on give false.
            list.setBool(name, i % 8 == 2);
            reference.setBoolean("variable", name, i % 8 == 2);
            break;
        default:
            list.setFloat(name, static_cast<float>(i) / 4.0f);
            reference.setFloat("variable", name, static_cast<float>(i) / 4.0f);
            break;
        }
        ASSERT_EQ(list.getInt(name), static_cast<std::int32_t>(reference.getInteger("variable", name, 0))) << name;
    }
    ASSERT_TRUE(list.save());
    // The whole text is compared, so this also covers the [other] section and the key "old", which
    // no set touches.
    EXPECT_EQ(readSave("game/variable.ini"), reference.toText());
}

TEST_F(VariableListTest, LoadTracesDifferencesInNameByteOrder)
{
    list.setInt("a", 1);
    list.setInt("B", 2);
    list.setInt("keep", 4);
    writer.changes.clear();
    writeSave("game/variable.ini", "[variable]\r\nc=3\r\na=1\r\nkeep=5\r\n");
    // A successful load must empty the error text, so it starts out non-empty.
    std::string error = "stale";
    ASSERT_TRUE(list.load(&error));
    EXPECT_EQ(error, "");
    // Capital B sorts before c and keep by byte value. The unchanged a is left out, a removed name
    // ends as "", and each event has the string code 2, even for variables first set as integers.
    EXPECT_EQ(writer.changes, (Changes{traced("B", 2, "2", ""), traced("c", 2, "", "3"),
                                       traced("keep", 2, "4", "5")}));
}

TEST_F(VariableListTest, MissingOrEmptyFileLoadsNoVariables)
{
    // The missing file has to be tried first, since the second pass creates one.
    for (const bool present : {false, true}) {
        list.dropStore();
        list.ensureStore();
        list.setInt("a", 1);
        if (present)
            writeSave("game/variable.ini", "");
        writer.changes.clear();
        ASSERT_TRUE(list.load()) << present;
        EXPECT_TRUE(list.snapshot().empty());
        EXPECT_EQ(writer.changes, Changes{traced("a", 2, "1", "")});
        list.setInt("after", 1);
        EXPECT_TRUE(list.has("after")) << "the loaded store is live";
    }
}

TEST_F(VariableListTest, BrokenFilesFailAndKeepTheVariables)
{
    const struct {
        const char* what;
        // A std::string rather than a C string, so that a case can hold a NUL byte; its explicit
        // length keeps the bytes from the NUL onwards.
        std::string bytes;
    } cases[] = {
        {"comments only", "; saved by hand\r\n# nothing else\r\n"},
        {"a NUL byte", std::string("[variable]\r\na=1\0\r\n", 17)},
        {"a bad line", "[variable]\r\na=1\r\nno separator\r\n"},
        {"another section", "[other]\r\na=1\r\n"},
        {"over the cap", "[variable]\r\na=" + std::string(16 * 1024 * 1024, '7') + "\r\n"},
    };
    list.setInt("kept", 9);
    for (const auto& c : cases) {
        writeSave("game/variable.ini", c.bytes);
        writer.changes.clear();
        std::string error;
        EXPECT_FALSE(list.load(&error)) << c.what;
        // Every cause gives the same message. Comments alone are an error, although a completely
        // empty file loads as no variables.
        EXPECT_EQ(error, "变量文件 variable.ini 无法读取或格式错误") << c.what;
        // A failed load must leave the current variables alone, so nothing may be replaced before
        // the whole file is accepted.
        EXPECT_EQ(list.getInt("kept"), 9) << c.what;
        EXPECT_TRUE(writer.changes.empty()) << c.what;
    }
}

TEST_F(VariableListTest, ClearAllExceptKeepsListedIntegers)
{
    list.setInt("a", 5);
    list.setString("note", "x");
    list.setFloat("f", 2.0f);
    writer.changes.clear();
    list.clearAllExcept({"a", "b", "f"});
    // Listed names are rewritten as integers: a stays "5", the absent b appears as "0", and f goes
    // from "2.000000" to "2". Only texts that change are traced, so a has no event.
    EXPECT_EQ(list.snapshot(), (VariableList::Snapshot{{"a", "5"}, {"b", "0"}, {"f", "2"}}));
    EXPECT_EQ(writer.changes, (Changes{traced("b", 2, "", "0"), traced("f", 2, "2.000000", "2"),
                                       traced("note", 2, "x", "")}));

    writer.changes.clear();
    list.clearAllExcept({});
    EXPECT_TRUE(list.snapshot().empty());
    // One removal event each for a, b and f.
    EXPECT_EQ(writer.changes.size(), 3u);

    VariableList fresh;
    fresh.clearAllExcept({"z"});
    EXPECT_EQ(fresh.getInt("z"), 0);
    EXPECT_TRUE(fresh.has("z")) << "clearing creates the store";
}

TEST_F(VariableListTest, SaveAndLoadFollowTheSaveRoot)
{
    list.setInt("slot", 3);
    {
        // The other save root applies until the block ends, so save must look the root up when it
        // is called.
        SaveFileManager::ScopedSaveRoot scope("save\\rpg3\\");
        ASSERT_TRUE(scope.isActive());
        ASSERT_TRUE(list.save());
    }
    EXPECT_TRUE(saveExists("rpg3/variable.ini"));
    EXPECT_FALSE(saveExists("game/variable.ini"));
}

}  // namespace
