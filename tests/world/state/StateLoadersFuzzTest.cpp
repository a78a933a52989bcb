// Mutated save files fed to the loaders of the traps, the variables and
// the memo. Under the sanitizer build this finds memory and undefined
// behaviour faults; in every build it checks that whatever a loader
// accepts saves and loads back to the same state.
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include "SaveFolderFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Pieces that steer the INI dialect and the loaders' own checks.
const std::array<std::string, 24> tokens = {
    "[",      "]",   "=",        ":",    ";",        " ;", "\r",         "\n",       std::string(1, '\0'),
    "Count=", "-",   "+",        "0x",   "4096",     "256", "\xE2\x97\x8F", "\xFF", "[init]\r\n",
    "[Memo]\r\n", "[variable]\r\n", "#", "//", "\xEF\xBB\xBF", "99999999999",
};

// Turns a valid seed text into a damaged one by one to four random edits. So few steps leave much
// of the structure standing, and inputs can get past a loader's first checks to the later ones.
class Mutator {
public:
    // A fixed seed repeats the same inputs on each run. The standard leaves the algorithm of
    // uniform_int_distribution to the library, though, so a failing round may not return under
    // another one.
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    // Works on a copy, so damage does not pile up from round to round. The generator does carry
    // on: to repeat round 50, the 50 rounds before it must run too.
    std::string mutate(std::string text)
    {
        const int steps = pick(1, 4);
        for (int i = 0; i < steps; ++i)
            step(text);
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Yields 0 to size, the end included. That is a legal position for insert, erase and substr,
    // but not for writing a byte.
    std::size_t at(const std::string& text) { return static_cast<std::size_t>(pick(0, static_cast<int>(text.size()))); }

    void step(std::string& text)
    {
        switch (pick(0, 4)) {
        case 0:
            // The end position wraps: in a text of 5 bytes, 5 % 5 is byte 0. For an empty text the
            // remainder would divide by zero.
            if (!text.empty())
                text[at(text) % text.size()] = static_cast<char>(pick(0, 255));
            break;
        case 1:
            text.insert(at(text), tokens[static_cast<std::size_t>(pick(0, static_cast<int>(tokens.size()) - 1))]);
            break;
        case 2: {
            const std::size_t from = at(text);
            // May ask for more bytes than are left; std::string then erases up to the end.
            text.erase(from, static_cast<std::size_t>(pick(0, 16)));
            break;
        }
        case 3: {
            const std::size_t from = at(text);
            // The piece is copied out before the insert moves the text. Repeating up to 32 bytes
            // can double keys and section headers.
            const std::string piece = text.substr(from, static_cast<std::size_t>(pick(0, 32)));
            text.insert(at(text), piece);
            break;
        }
        default:
            text.resize(at(text));
            break;
        }
    }

    std::mt19937 random_;
};

// Each file round includes checked writes, which flush to disk; the
// in-memory loop below carries the bulk of the inputs.
constexpr int iterations = 120;

class StateLoadersFuzzTest : public TestSupport::SaveFolderFixture {
protected:
    void write(std::string_view name, const std::string& bytes) { writeSave("game/" + std::string(name), bytes); }
};

TEST_F(StateLoadersFuzzTest, Traps)
{
    const std::string table = "[town]\r\n1=a.lua\r\n0=z.lua\r\n[Cave]\r\n255=deep.lua\r\n";
    const std::string list = "[init]\r\n0=3\r\n1=17\r\n";
    Mutator mutator(45);
    for (int i = 0; i < iterations; ++i) {
        write("traps.ini", mutator.mutate(table));
        write("trapindexignore.ini", mutator.mutate(list));
        writePack("ini/save/traps.ini", mutator.mutate(table));
        Traps traps;
        // Keeps the loaders' messages out of the test output. The capture has to end before the
        // continue below, as gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        // The outcome of these calls does not matter: they leave the object in whatever state the
        // damaged files give, and the load after them has to work from there.
        traps.loadInitialTemplate();
        traps.prepareForMap();
        traps.set("town", 2, "b.lua");
        const bool loaded = traps.loadFromSaveFolder();
        testing::internal::GetCapturedStderr();
        if (!loaded)
            continue;
        for (const std::int32_t index : traps.triggered())
            ASSERT_TRUE(Traps::isValidIndex(index)) << i;
        ASSERT_TRUE(traps.save()) << i;
        // Mutated input need not equal its saved form, so the first save is the reference: loading
        // and saving that again must give the same bytes.
        const std::string savedTable = readSave("game/traps.ini");
        const std::string savedList = readSave("game/trapindexignore.ini");
        Traps again;
        std::string error;
        ASSERT_TRUE(again.loadFromSaveFolder(&error)) << i << error << "\n" << testing::PrintToString(savedTable) << "\n"
                                                << testing::PrintToString(savedList);
        ASSERT_EQ(again.triggered(), traps.triggered()) << i;
        ASSERT_TRUE(again.save()) << i;
        ASSERT_EQ(readSave("game/traps.ini"), savedTable) << i;
        ASSERT_EQ(readSave("game/trapindexignore.ini"), savedList) << i;
    }
}

TEST_F(StateLoadersFuzzTest, Variables)
{
    const std::string seed = "[variable]\r\nGate=010\r\nflag=0x1F\r\nname=Ana ; note\r\n[other]\r\nx=1\r\n";
    Mutator mutator(112);
    for (int i = 0; i < iterations; ++i) {
        write("variable.ini", mutator.mutate(seed));
        VariableList list;
        if (!list.load())
            continue;
        const VariableList::Snapshot loaded = list.snapshot();
        // The results are dropped; the calls run the number reading over damaged values. The
        // snapshot was taken before them, so the comparison below also shows that they leave the
        // stored texts alone.
        for (const auto& [name, text] : loaded)
            list.getInt(name);
        ASSERT_TRUE(list.save()) << i;
        VariableList again;
        ASSERT_TRUE(again.load()) << i;
        ASSERT_EQ(again.snapshot(), loaded) << i;
    }
}

TEST_F(StateLoadersFuzzTest, Memo)
{
    // The literal is split after the bullet because f is a hexadecimal digit and would be read as
    // part of the escape before it.
    const std::string seed = "[Memo]\r\nCount=3\r\n0=\xE2\x97\x8F" "first\r\n1=second ; cut\r\n2=  third  \r\n";
    Mutator mutator(115);
    for (int i = 0; i < iterations; ++i) {
        write("memo.txt", mutator.mutate(seed));
        write("memo.ini", mutator.mutate(seed));
        Memo memo;
        testing::internal::CaptureStderr();
        bool rewrite = false;
        // Even rounds accept an empty memo when both files are damaged; odd rounds need a valid
        // one.
        const bool loaded = memo.load(i % 2 == 0, &rewrite);
        testing::internal::GetCapturedStderr();
        if (!loaded)
            continue;
        ASSERT_LE(memo.getLines().size(), Memo::maxLines) << i;
        ASSERT_TRUE(memo.save()) << i;
        Memo again;
        // The save wrote a valid memo.txt, so this load must use it and not the still damaged
        // memo.ini. rewrite coming back false shows that.
        ASSERT_TRUE(again.load(false, &rewrite)) << i;
        ASSERT_FALSE(rewrite) << i;
        ASSERT_EQ(again.getLines(), memo.getLines()) << i;
    }
}

TEST_F(StateLoadersFuzzTest, MemoTextInMemory)
{
    const std::string seed = "[Memo]\r\nCount=2\r\n0=a\r\n1=b\r\n";
    Mutator mutator(4112);
    for (int i = 0; i < 10000; ++i) {
        const std::string text = mutator.mutate(seed);
        std::deque<std::string> lines;
        const std::int32_t status = Memo::classifyText(text, lines);
        ASSERT_TRUE(status >= 0 && status <= 2) << i;
        if (status != 0) {
            ASSERT_TRUE(lines.empty()) << i;
            continue;
        }
        // Accepted lines have to survive a round trip: formatted again, they must pass the strict
        // parser and come back equal.
        std::deque<std::string> reread;
        ASSERT_TRUE(Memo::parseStrict(Memo::formatMemoText(lines), reread)) << i;
        ASSERT_EQ(reread, lines) << i;
    }
}

}  // namespace
