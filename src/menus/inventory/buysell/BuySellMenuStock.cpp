// The shop's stock: where a list is read from, how it fills the 81 slots,
// and how a limited stock is written back at the end of a visit.
#include "menus/inventory/buysell/BuySellMenu.h"

#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "player/goods/Goods.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <limits>
#include <string_view>

// A stock kept from an earlier visit wins over the pack's list of the same name, because the save
// folder is looked at first. With no saved copy yet, the name resolves to the shop list folder.
std::string BuySellMenu::stockListPath(const std::string& name)
{
    // Only a plain name that no file of the save itself uses may stand in
    // the save folder; any other is the pack's, through the file layer's
    // own path check.
    if (SaveFileManager::isAllowedSaveFileName(name)) {
        const std::string saved = SaveFileManager::currentSaveRoot() + name;
        if (File::exists(saved))
            return saved;
    }
    return std::string(kShopListFolder) + name;
}

// An empty or unreadable file counts as a failure just like text that does not parse, so the
// callers skip the visit instead of opening a bare table.
bool BuySellMenu::readListFile(const std::string& name, GoodsList& list)
{
    FileBuffer buffer;
    const int size = File::readResourceFile(stockListPath(name), buffer);
    if (size <= 0 || !buffer)
        return false;
    return GoodsList::parse(std::string_view(buffer.get(), static_cast<std::size_t>(size)), list);
}

// False here is not final: buy then falls back to the named list file. The size limit is checked
// before decoding, so oversized text costs no decode or parse.
bool BuySellMenu::readOwnerList(const NPC& character, GoodsList& list)
{
    if (character.BuyIniString.empty())
        return false;
    if (character.BuyIniString.size() > kMaxOwnerListText) {
        logMessage("BuySellMenu: the shop list of %s is %zu bytes of text, above the %zu allowed; it is not read\n",
                   character.Name.c_str(), character.BuyIniString.size(), kMaxOwnerListText);
        return false;
    }
    std::string text;
    return base64Decode(character.BuyIniString, text) && GoodsList::parse(text, list);
}

// Writes only the slots the list covers, so the table has to be reset beforehand. A forced limit
// makes the counts real even when the list does not mark its numbers as valid.
void BuySellMenu::fillShopSlots(const GoodsList& list, bool forceLimited)
{
    usedSlots = std::clamp(list.count, 0, static_cast<std::int32_t>(kShopSlotCount));
    limitedStock = forceLimited || list.numberValid;
    buyPercent = list.buyPercent;
    recyclePercent = list.recyclePercent;
    // The stated count and the entries actually present may differ. A count of 10 with 7 entries
    // fills 7 slots, while usedSlots stays 10.
    const std::size_t filled = std::min(static_cast<std::size_t>(usedSlots), list.entries.size());
    for (std::size_t n = 0; n < filled; ++n) {
        const GoodsListEntry& entry = list.entries[n];
        GoodsSlot& slot = shopSlots[n];
        slot.iniFile = entry.iniFile;
        // In an unlimited shop a number of 0 becomes 1, so the goods are on offer. In a limited
        // one 0 stays 0 and means sold out.
        slot.count = limitedStock ? entry.number : std::max(entry.number, 1);
        if (slot.iniFile.empty()) {
            slot.count = 0;
            continue;
        }
        auto goods = std::make_shared<Goods>();
        goods->loadFromIni(slot.iniFile);
        if (goods->valid)
            slot.goods = std::move(goods);
        else
            slot = GoodsSlot{};  // goods that do not load are left out
    }
}

// False makes runVisit tell the player that the stock was not kept. An unlimited or unused table
// has nothing to keep and counts as success.
bool BuySellMenu::saveStock()
{
    if (!limitedStock || usedSlots < 1)
        return true;
    GoodsList list;
    list.count = std::min(usedSlots, static_cast<std::int32_t>(kShopSlotCount));
    list.numberValid = true;
    list.buyPercent = buyPercent;
    list.recyclePercent = recyclePercent;
    for (std::int32_t n = 0; n < list.count; ++n) {
        const GoodsSlot& slot = shopSlots[static_cast<std::size_t>(n)];
        // Empty slots are written too, with count 0, so that every piece of goods comes back in
        // the same slot at the next visit.
        list.entries.push_back({slot.iniFile, slot.iniFile.empty() ? 0 : slot.count});
    }
    const std::string text = GoodsList::serialize(list);
    if (listFromOwner) {
        // The owner is held weakly, since a script may remove the character during the visit. The
        // text goes back in the Base64 form that readOwnerList decodes.
        const std::shared_ptr<NPC> character = owner.lock();
        if (!character) {
            logMessage("BuySellMenu: the shop's owner is gone; its stock is not kept\n");
            return false;
        }
        character->BuyIniString = base64Encode(text);
        return true;
    }
    if (listName.empty())
        return false;
    if (!SaveFileManager::isAllowedSaveFileName(listName)) {
        logMessage("BuySellMenu: the shop list name \"%s\" cannot be a save file; its stock is not kept\n",
                   listName.c_str());
        return false;
    }
    // The write call takes a 32-bit length, so the size is checked before the cast below can cut
    // it.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const std::string path = SaveFileManager::currentSaveRoot() + listName;
    if (!File::writeFileChecked(path, text.data(), static_cast<std::int32_t>(text.size())))
        return false;
    SaveFileManager::onSaveFileWritten();
    return true;
}
