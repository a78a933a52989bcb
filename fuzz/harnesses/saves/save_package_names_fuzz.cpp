// The checks a save package's names pass before anything is installed: the
// manifest's identity texts (game id, game name, save namespace) and the
// slot an entry path belongs to. Each is checked against the promises of
// its header.
//
// Input: the game id, the game name, the save namespace and an entry path,
// separated by "\n|\n" (so a single line feed can stand inside a text).
// fuzz-links: veskara_save
#include "FuzzSupport.h"
#include "platform/routing/ResourcePath.h"
#include "save/folders/PackageIdentity.h"
#include "save/folders/SlotNames.h"

#include <algorithm>
#include <string>

namespace {

bool hasControlByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void checkIdentity(std::string_view gameId, std::string_view gameName, std::string_view saveNamespace)
{
    if (!SaveFileManager::isValidPackageIdentity(gameId, gameName, saveNamespace))
        return;
    for (const std::string_view text : {gameId, gameName, saveNamespace}) {
        FUZZ_REQUIRE(text.size() <= 1024);
        FUZZ_REQUIRE(isValidUtf8(text));
        FUZZ_REQUIRE(!hasControlByte(text));
    }
    // The namespace becomes one folder below "save".
    FUZZ_REQUIRE(!saveNamespace.empty());
    FUZZ_REQUIRE(saveNamespace.find_first_of("/\\") == std::string_view::npos);
    FUZZ_REQUIRE(saveNamespace != "." && saveNamespace != "..");
    FUZZ_REQUIRE(File::isValidResourcePath(saveNamespace));
}

void checkEntrySlot(std::string_view entry)
{
    const int slot = SaveFileManager::packageEntrySlot(entry);
    FUZZ_REQUIRE(slot >= 0 && slot <= 10);
    if (slot == 0)
        return;
    const std::string folder = SaveFileManager::slotFolderName(slot);
    FUZZ_REQUIRE(!folder.empty());
    FUZZ_REQUIRE(entry.starts_with(folder + "/") ||
                 entry == SaveFileManager::slotThumbnailEntryName(slot, ".png") ||
                 entry == SaveFileManager::slotThumbnailEntryName(slot, ".bmp"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n|\n", 4);
    const auto piece = [&pieces](std::size_t index) {
        return index < pieces.size() ? pieces[index] : std::string_view{};
    };
    checkIdentity(piece(0), piece(1), piece(2));
    for (const std::string_view text : pieces)
        checkEntrySlot(text);
    return 0;
}
