// The state page's pictures: a panel picture per character index, or the
// generic picture with the character's portrait on a paper-backed area, and
// which partners the page can show at all.
#include "menus/inventory/character/StateMenu.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>

namespace {

// Both folder strings need their closing slash, as file names are appended to them directly.
constexpr const char* kStatePanelFolder = "asf/ui/common/";
constexpr const char* kStatePortraitFolder = "asf/ui/littlehead/";
// The portrait layout is a small INI file of the pack.
constexpr std::int32_t kPortraitLayoutFileLimit = 1 << 20;
// The paper-coloured ground of the portrait area.
constexpr std::uint8_t kPortraitGroundRed = 222;
constexpr std::uint8_t kPortraitGroundGreen = 216;
constexpr std::uint8_t kPortraitGroundBlue = 188;

bool characterPanelImagesOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->characterPanelImages;
}

// Each value is clamped by itself, so one beyond 32 bits ends at the limit instead of wrapping to
// the other side of the screen.
Rect clampedRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    return Rect{ComponentIni::clampToInt32(x), ComponentIni::clampToInt32(y), ComponentIni::clampToInt32(width),
                ComponentIni::clampToInt32(height)};
}

// A name is a file name only when it cannot leave the portrait folder or
// name a drive.
bool isPlainPortraitName(const std::string& characterName)
{
    return !characterName.empty() && characterName.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

// Index 0 is the file without a letter, so the letters in use start at 'b' for 1 and end at 'z'
// for 25. An index of -1 turns into 4294967295 as unsigned and fails the range test.
IMPImagePtr StateMenu::panelImageForIndex(std::int32_t index)
{
    // Unsigned, so that a negative index fails too.
    if (static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(kLastPanelPicture))
        return nullptr;
    if (index == 0 && containerImage)
        return containerImage;
    if (const auto found = panelImages.find(index); found != panelImages.end())
        return found->second;
    const std::string file =
        index == 0 ? std::string("panel5.asf") : formatString("panel5%c.asf", static_cast<char>('a' + index));
    IMPImagePtr picture = IMP::createIMPImage(kStatePanelFolder + file, false);
    // Stored even when null. canShowCharacter asks on each refresh while a partner is shown, and
    // without the empty entry a missing file would be tried again every frame.
    panelImages[index] = picture;
    return picture;
}

// An own panel picture is tried first, and the portrait area counts only when there is none. The
// answer does not depend on whether a portrait file exists for the partner.
bool StateMenu::canShowCharacter(const std::shared_ptr<NPC>& partner)
{
    if (!characterPanelImagesOn())
        return true;
    if (!image || !partner)
        return false;
    if (panelImageForIndex(partner->partnerCharacterIndex()))
        return true;
    return hasPortraitArea();
}

void StateMenu::loadPortraitLayout()
{
    if (portraitLayout)
        return;
    // A missing or broken file leaves the document empty: no area, no portrait.
    portraitLayout = std::make_unique<INIReader>();
    readIniResourceFile(kPortraitLayoutPath, *portraitLayout, kPortraitLayoutFileLimit, INIReader::lowerCaseKeys);
    portraitArea = readLayoutRect("PortraitArea");
    paperRect = readLayoutRect("Paper");
    const std::string paper = portraitLayout->getString("Paper", "Image", "");
    if (!paper.empty())
        paperImage = IMP::createIMPImage(paper, false);
}

StateMenuRect StateMenu::readLayoutRect(const std::string& section) const
{
    if (!portraitLayout)
        return {};
    const auto read = [this, &section](const char* key) {
        // A missing key reads as 0, which later rules out the area or the paper through the checks
        // for a width and height above 0.
        return ComponentIni::clampToInt32(portraitLayout->getInteger(section, key, 0));
    };
    return StateMenuRect{read("Left"), read("Top"), read("Width"), read("Height")};
}

// The area is subtracted from the component's size rather than added to its own position. In an
// image 200 wide, an area of width 60 fits up to left 140; at 150 it is refused. Loading comes
// first, as portraitArea is all zeros until then.
bool StateMenu::portraitAreaFits()
{
    loadPortraitLayout();
    if (!image)
        return false;
    const StateMenuRect& area = portraitArea;
    // In 64 bits: the file's values may reach the integer limits.
    return area.left >= 0 && area.top >= 0 && area.width > 0 && area.height > 0 &&
           std::int64_t{image->w} - area.width >= area.left && std::int64_t{image->h} - area.height >= area.top;
}

bool StateMenu::hasPortraitArea()
{
    return containerImage && image && portraitAreaFits();
}

// Picks in order: the character's own picture, then the generic picture with a portrait, then no
// picture at all. With the setting off it returns at once and the menu file's picture stays.
void StateMenu::refreshPanelImage()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (!global || !global->characterPanelImages || !image)
        return;
    const std::shared_ptr<MenuController>& menus = game->menuController();
    const std::shared_ptr<NPC> partner = menus && menus->equipMenu ? menus->equipMenu->selectedPartner() : nullptr;
    const std::int32_t index = partner ? partner->partnerCharacterIndex() : std::max(0, global->playerCharacterIndex);
    std::string characterName;
    if (partner)
        characterName = partner->Name;
    else if (game->player())
        characterName = game->player()->Name;
    // Index and name are both compared, because two characters may share an index and still need
    // different portraits. The player's index is raised to at least 0, so it cannot equal
    // kNoCharacter and the first call after a build always chooses.
    if (index == shownCharacterIndex && characterName == shownCharacterName)
        return;
    shownCharacterIndex = index;
    shownCharacterName = characterName;
    drawPortrait = false;
    portraitImage.reset();
    image->image = panelImageForIndex(index);
    // image->image may be null by now. hasPortraitArea does not mind, as it looks at
    // containerImage, and its success also guarantees that portraitLayout is loaded for the lookup
    // below.
    if (image->image || !hasPortraitArea())
        return;

    drawPortrait = true;
    image->image = containerImage;
    // An entry in the layout file wins and is used as a full path. Otherwise a character named
    // "hero" gets asf/ui/littlehead/hero.asf. If no portrait results, the ground and paper are
    // still drawn.
    std::string path = portraitLayout->getString("Portraits", characterName, "");
    if (path.empty() && isPlainPortraitName(characterName))
        path = kStatePortraitFolder + characterName + ".asf";
    if (!path.empty())
        portraitImage = IMP::createIMPImage(path, false);
}

// Returns the area in 64 bits and unclamped, so that drawOverlay can centre the portrait before
// narrowing to 32 bits. The results count only when it returns true.
bool StateMenu::portraitScreenArea(std::int64_t& ax, std::int64_t& ay, std::int64_t& aw, std::int64_t& ah)
{
    // Checked again: the products below stay inside 64 bits only for an
    // area inside the component.
    if (!portraitAreaFits())
        return false;
    ax = portraitArea.left;
    ay = portraitArea.top;
    aw = portraitArea.width;
    ah = portraitArea.height;
    if (image->stretch) {
        // The area is given in the picture's pixels; the component shows
        // the picture at its own size.
        int pictureWidth = 0;
        int pictureHeight = 0;
        const Image frame = IMP::getFrame(image->image, 0);
        // Both sizes are divisors below, so a frame without a usable size ends the drawing here.
        if (!frame || !engine->getImageSize(frame, pictureWidth, pictureHeight) || pictureWidth < 1 ||
            pictureHeight < 1)
            return false;
        const std::int64_t cw = image->w;
        const std::int64_t ch = image->h;
        const std::int64_t top = portraitArea.top;
        const std::int64_t left = portraitArea.left;
        ay = top * ch / pictureHeight;
        // The far edge is scaled and the near one subtracted, so both edges round the same way.
        // For a picture 200 high shown at 300, top 33 and height 51 give 49 and 126, so a height
        // of 77; scaling the height alone would give 76.
        ah = ch * (top + portraitArea.height) / pictureHeight - ay;
        ax = left * cw / pictureWidth;
        aw = cw * (left + portraitArea.width) / pictureWidth - ax;
    }
    // Added last, because the scaling above works on positions relative to the picture.
    ax += image->x;
    ay += image->y;
    return true;
}

// Paints in layers over the panel: the ground, then the paper, then the portrait. Each later layer
// is optional, and a missing one leaves those before it in place.
void StateMenu::drawOverlay()
{
    ConfigDrivenPanel::drawOverlay();
    if (!drawPortrait || !image || !image->image || !engine)
        return;
    std::int64_t ax = 0;
    std::int64_t ay = 0;
    std::int64_t aw = 0;
    std::int64_t ah = 0;
    if (!portraitScreenArea(ax, ay, aw, ah))
        return;
    const Rect area = clampedRect(ax, ay, aw, ah);
    engine->fillRect(area.x, area.y, area.w, area.h, kPortraitGroundRed, kPortraitGroundGreen, kPortraitGroundBlue,
                     255);

    if (paperImage && paperRect.width > 0 && paperRect.height > 0) {
        if (const Image paper = IMP::getFrame(paperImage, 0)) {
            // Selects the part of the paper picture to use; it is copied to the same rectangle as
            // the ground, whatever its own size.
            const Rect source{paperRect.left, paperRect.top, paperRect.width, paperRect.height};
            engine->renderCopyRect(paper, &source, &area);
        }
    }

    if (!portraitImage)
        return;
    const Image portrait = IMP::getFrame(portraitImage, 0);
    int portraitWidth = 0;
    int portraitHeight = 0;
    if (!portrait || !engine->getImageSize(portrait, portraitWidth, portraitHeight) || portraitWidth < 1 ||
        portraitHeight < 1)
        return;
    // Shrunk to fit with its proportions kept, never enlarged.
    const double scale = std::min({1.0, static_cast<double>(aw) / portraitWidth,
                                   static_cast<double>(ah) / portraitHeight});
    // Reached when rounding leaves the area without width or height: a 1 pixel high area at the
    // top of a picture 300 high, shown at 100, scales to 0.
    if (scale <= 0.0)
        return;
    const auto drawnWidth = static_cast<std::int64_t>(portraitWidth * scale);
    const auto drawnHeight = static_cast<std::int64_t>(portraitHeight * scale);
    // Centres what is left over. In an area of 100 by 80, a 200 by 100 portrait is scaled by 0.5
    // to 100 by 50 and starts 15 pixels down; one of 40 by 40 keeps its size and starts at 30, 20.
    const Rect target = clampedRect(ax + (aw - drawnWidth) / 2, ay + (ah - drawnHeight) / 2, drawnWidth, drawnHeight);
    engine->renderCopyRect(portrait, nullptr, &target);
}
