// fuzz-links: veskara_game
// The inventory file of a save, as loading a game reads it: the input is
// "goods0.ini" of a temporary save folder, beside a small pack of goods
// files. The reader is all or nothing: a refusal names the file in one of
// its three messages and leaves the inventory exactly as it was; an accepted
// file gives slots that are empty or hold a valid definition with at least
// one piece and no cooldown. The same bytes then go through the list
// document normaliser of the partner files, which may only leave equipment
// sections with one piece or report that it could not.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kGoodsListLimit = 16 * 1024 * 1024;

// The pack's goods files (names the seeds use) and the save folder.
const fs::path& inventoryListFile()
{
    static const fs::path file = [] {
        const fs::path root = FuzzPack::root("inventory-list-fuzz");
        const fs::path goods = root / "assets/pack/ini/goods";
        fs::create_directories(goods);
        FuzzPack::writeFile(goods / "potion.ini", "[Init]\r\nName=Potion\r\nKind=0\r\n");
        FuzzPack::writeFile(goods / "sword.ini", "[Init]\r\nName=Sword\r\nKind=1\r\nPart=Hand\r\n");
        FuzzPack::writeFile(goods / "hat.ini", "[Init]\r\nName=Hat\r\nKind=1\r\nPart=Head\r\n");
        return FuzzPack::saveGameFolder(root) / "goods0.ini";
    }();
    return file;
}

bool isInventoryRefusal(const std::string& message)
{
    static const char* const reasons[] = {"物品数据文件无法读取或格式错误：", "物品数据缺少 [Head]：",
                                          "物品数据数量无效："};
    for (const char* reason : reasons) {
        if (message == std::string(reason) + "goods0.ini")
            return true;
    }
    return false;
}

void checkLoadedSlots(const GoodsManager& inventory)
{
    FUZZ_REQUIRE(inventory.slotCount() == GoodsManager::kDefaultSlotCount);
    for (const GoodsSlot& slot : inventory.slots()) {
        FUZZ_REQUIRE(slot.cooldown == 0);
        if (slot.isEmpty())
            continue;
        FUZZ_REQUIRE(slot.goods && slot.goods->valid && slot.count >= 1);
    }
}

void checkNormalizedDocument(const std::string& text)
{
    INIReader document = INIReader::fromText(text.c_str());
    if (document.parseError() != 0)
        return;
    GoodsManager layout;
    const bool settled = GoodsManager::normalizeListDocument(document);
    bool oneEach = true;
    for (std::int32_t i = layout.equipIndexBegin(); i <= layout.equipIndexEnd(); ++i) {
        const std::string section = std::to_string(i + 1);
        if (!document.getString(section, "IniFile", "").empty() && document.getInteger(section, "Number", 0) > 1)
            oneEach = false;
    }
    FUZZ_REQUIRE(settled == oneEach);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before reading them.
    if (size > kGoodsListLimit)
        return -1;
    const std::string text(Fuzz::asText(data, size));
    FuzzPack::writeFile(inventoryListFile(), text);

    GoodsManager inventory;
    GoodsSlot& kept = inventory.slots()[5];
    kept.iniFile = "kept.ini";
    kept.count = 3;
    kept.goods = std::make_shared<Goods>();
    const std::shared_ptr<Goods> sentinel = kept.goods;

    std::string message = "before";
    if (!inventory.loadList(0, &message)) {
        FUZZ_REQUIRE(isInventoryRefusal(message));
        FUZZ_REQUIRE(inventory.slots()[5].goods == sentinel && inventory.slots()[5].count == 3);
    } else {
        FUZZ_REQUIRE(message.empty());
        checkLoadedSlots(inventory);
    }
    checkNormalizedDocument(text);
    return 0;
}
