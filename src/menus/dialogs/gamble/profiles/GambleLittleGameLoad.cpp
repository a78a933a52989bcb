// The big-or-small image layout, built from the component files under
// "ini\ui\littlegame\" as children of the gamble menu.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "platform/routing/ResourceExistence.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

namespace {

// A lower priority lies in front: the faces in front of the table's pictures.
constexpr std::uint8_t kTablePicturePriority = 37;
constexpr std::uint8_t kFacePriority = 36;

}  // namespace

bool GambleMenu::loadLittleGameLayout()
{
    const std::string window = littleGamePath("window.ini");
    if (!File::exists(window))
        return false;
    // The window file places and pictures the menu itself; the menu keeps its name.
    const std::string menuName = name;
    loadIni(window);
    name = menuName;

    GambleImageLayout& parts = imageLayout;
    parts.openbg = loadLittleGameImage(*this, "openbg.ini", kTablePicturePriority);
    parts.gambling = loadLittleGameImage(*this, "gambling.ini", kTablePicturePriority);
    parts.opening = loadLittleGameImage(*this, "opening.ini", kTablePicturePriority);
    parts.dice[0] = loadLittleGameImage(*this, "dice1.ini", kTablePicturePriority);
    parts.dice[1] = loadLittleGameImage(*this, "dice2.ini", kTablePicturePriority);
    parts.dice[2] = loadLittleGameImage(*this, "dice3.ini", kTablePicturePriority);
    parts.gold = loadLittleGameImage(*this, "gold.ini", kTablePicturePriority);
    parts.message = loadLittleGameImage(*this, "message.ini", kTablePicturePriority);
    parts.playerFace = loadLittleGameImage(*this, "playerface.ini", kFacePriority);
    parts.bossFace = loadLittleGameImage(*this, "bossface.ini", kFacePriority);
    parts.luFace = loadLittleGameImage(*this, "luface.ini", kFacePriority);

    parts.chipin = loadLittleGameButton(*this, "chipin.ini");
    parts.quit = loadLittleGameButton(*this, "quit.ini");
    parts.arrowUp = loadLittleGameButton(*this, "arrowup.ini");
    parts.arrowDown = loadLittleGameButton(*this, "arrowdn.ini");
    parts.betBig = loadLittleGameBetArea(*this, "gamblebig.ini");
    parts.betSmall = loadLittleGameBetArea(*this, "gamblesmall.ini");

    parts.playerMoney = loadLittleGameLabel(*this, "labplayer.ini");
    parts.bankerMoney = loadLittleGameLabel(*this, "labcomputer.ini");
    parts.betMoney = loadLittleGameLabel(*this, "labchipin.ini");
    parts.messageLine = loadLittleGameLabel(*this, "labmessage.ini");
    for (const auto& money : {parts.playerMoney, parts.bankerMoney, parts.betMoney})
        if (money)
            money->horizontalAlignment = Label::kAlignCentre;
    // The message file places its text within the message picture.
    if (parts.message && parts.messageLine) {
        parts.messageLine->x += parts.message->x;
        parts.messageLine->y += parts.message->y;
    }

    if (!parts.hasEveryButton()) {
        // Half a table is no table: everything made here goes again.
        freeResource();
        return false;
    }
    applyChildLayout(-1);
    return true;
}
