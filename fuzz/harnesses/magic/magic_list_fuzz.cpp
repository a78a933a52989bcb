// fuzz-links: veskara_game
// The magic list file of a save, as loading a game reads it: the input is
// "magic0.ini" of a temporary save folder, beside a small pack of magic
// files. The reader is all or nothing: a refusal names the file in one of
// its three messages and leaves the list in use exactly as it was; an
// accepted file gives a list whose every slot is empty or usable, within
// the layout, with no replacement running and no cooldown.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kListFileLimit = 16 * 1024 * 1024;

// The pack's magic files (names the seeds use) and the save folder.
const fs::path& listFile()
{
    static const fs::path file = [] {
        const fs::path root = FuzzPack::root("magic-list-fuzz");
        const fs::path magic = root / "assets/pack/ini/magic";
        fs::create_directories(magic);
        FuzzPack::writeFile(magic / "a.ini", "[Init]\r\nName=A\r\n[Level1]\r\nLevelupExp=10\r\n");
        FuzzPack::writeFile(magic / "b.ini", "[Init]\r\nName=B\r\nDisableUse=1\r\n");
        FuzzPack::writeFile(magic / "c.ini", "[Init]\r\nName=C\r\n");
        return FuzzPack::saveGameFolder(root) / "magic0.ini";
    }();
    return file;
}

bool validSlot(const MagicSlot& slot, bool visible)
{
    if (slot.isEmpty())
        return !slot.magic && slot.cooldownMs == 0;
    return slot.isUsable() && slot.Exp >= 0 && slot.LastIndexWhenHide >= 0 && slot.cooldownMs == 0 &&
           (visible ? slot.HideCount >= 1 : slot.HideCount == 0);
}

bool validList(const MagicSlotList& list, std::size_t size, bool visible)
{
    if (list.size() != size)
        return false;
    for (const MagicSlot& slot : list) {
        if (!validSlot(slot, visible))
            return false;
    }
    return true;
}

bool isRefusal(const std::string& error)
{
    static const char* const reasons[] = {"武功数据文件无法读取或格式错误：", "武功数据缺少 [Head]：",
                                          "武功数据数量无效："};
    for (const char* reason : reasons) {
        if (error == std::string(reason) + "magic0.ini")
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before reading them.
    if (size > kListFileLimit)
        return -1;
    FuzzPack::writeFile(listFile(), Fuzz::asText(data, size));

    MagicManager magics;
    const auto sentinel = std::make_shared<Magic>();
    sentinel->loaded = true;
    MagicSlot& kept = magics.activeSlots[5];
    kept.magic = sentinel;
    kept.IniFile = "kept.ini";
    kept.Level = 1;
    kept.HideCount = 1;

    std::string error = "before";
    if (!magics.loadList(0, &error)) {
        FUZZ_REQUIRE(isRefusal(error));
        FUZZ_REQUIRE(magics.activeSlots[5].magic == sentinel);
        FUZZ_REQUIRE(magics.replacementLists.empty());
        return 0;
    }
    FUZZ_REQUIRE(error.empty());
    const std::size_t count = magics.activeSlots.size();
    FUZZ_REQUIRE(count == static_cast<std::size_t>(MagicManager::kDefaultSlotCount));
    FUZZ_REQUIRE(validList(magics.activeSlots, count, true));
    FUZZ_REQUIRE(validList(magics.hiddenSlots, count, false));
    FUZZ_REQUIRE(!magics.replacementActive && magics.replacementKey.empty() && magics.stashedPrimarySlots.empty());
    for (const auto& [key, list] : magics.replacementLists)
        FUZZ_REQUIRE(!key.empty() && validList(list, count, true));
    // Only a usable magic of the bottom bar can be current.
    if (const std::shared_ptr<Magic> current = magics.currentMagicDefinition()) {
        const std::int32_t index = MagicManager::indexOfMagic(magics.activeSlots, current);
        FUZZ_REQUIRE(index >= 0 && magics.isBottomIndex(index) && current->DisableUse == 0);
    }
    return 0;
}
