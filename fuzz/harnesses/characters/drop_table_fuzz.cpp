// Death drops as the NPC manager works them out: a character's `DropIni`
// text and the bytes of the drop table it names, through the one function
// that answers the object files to create. Whatever the input, the answer
// holds at most 4096 non-empty file names, each a trimmed table entry or the
// table name itself.
//
// Input: the `DropIni` text, a line "--table--", then the table's bytes.
// The random rolls always draw the low end (every percentage passes, every
// odds roll hits); an odd input length turns the rolls off.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "actors/npcmanager/DeathDropTable.h"
#include "engine/core/RandomSource.h"

#include <string>

namespace {

int lowestDraw(int low, int)
{
    return low;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses tables above its cap; the DropIni is one INI value.
    if (size > static_cast<std::size_t>(DeathDrops::kTableReadLimit) + 4096)
        return -1;
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n--table--\n", 2);
    const std::string dropIni(pieces[0]);
    const std::string table(pieces.size() > 1 ? pieces[1] : std::string_view{});

    std::string tableName;
    DeathDrops::TableAccess access;
    access.rolls = (size & 1) == 0;
    access.readTable = [&](const std::string& name, std::string& text) {
        tableName = name;
        text = table;
        return pieces.size() > 1;
    };
    access.objectExists = [](const std::string& file) { return !file.empty(); };

    const RandomIntFunction previous = setRandomIntSource(&lowestDraw);
    const std::vector<std::string> files = DeathDrops::planTableDrop(dropIni, access);
    setRandomIntSource(previous);

    FUZZ_REQUIRE(files.size() <= DeathDrops::kMaxDropObjects);
    for (const std::string& file : files) {
        FUZZ_REQUIRE(!file.empty());
        const bool trimmed = !isBlank(file.front()) && !isBlank(file.back());
        FUZZ_REQUIRE(trimmed || file == tableName);
    }
    return 0;
}
