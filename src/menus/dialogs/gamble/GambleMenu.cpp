/*
 * Builds the menu's components, tears them down again, and works out how a fixed-size design fits
 * the screen. Building starts by freeing whatever is there, then tries the pack's image layout and
 * falls back to the coded text layout; refreshing the captions last also decides which layout is
 * visible. The components are both fields and children of the panel, so freeing has to reset the
 * fields and remove the children. The loaded flags are cleared along with what they describe,
 * because the caption code picks the screen by them.
 */
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/labels/Label.h"

namespace {

// The built-in layout, relative to the panel.
constexpr Rect kGambleTitleRect{24, 24, 352, 30};
constexpr Rect kGambleInfoRect{24, 62, 352, 28};
constexpr Rect kGambleDiceRect{24, 100, 352, 32};
constexpr Rect kGambleStatusRect{24, 140, 352, 34};
// The four betting buttons are 76 wide with gaps of 12: they run from 28 to 372, which leaves 28
// on either side of the 400-wide panel.
constexpr Rect kGambleLowerBetRect{28, 196, 76, 44};
constexpr Rect kGambleRaiseBetRect{116, 196, 76, 44};
constexpr Rect kGambleBetSmallRect{208, 196, 76, 44};
constexpr Rect kGambleBetBigRect{296, 196, 76, 44};
// This pair is mirrored as well: 76 free on the left, 48 between the buttons, and 400 - 324 = 76
// on the right.
constexpr Rect kGambleMainRect{76, 254, 100, 44};
constexpr Rect kGambleLeaveRect{224, 254, 100, 44};

constexpr std::uint32_t kGambleTitleColour = 0xFFFFD37Fu;
constexpr std::uint32_t kGambleLineColour = 0xFFFFFFFFu;
constexpr std::int32_t kGambleButtonFontSize = 18;

void placeGambleElement(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
}

}  // namespace

std::shared_ptr<GambleMenu> GambleMenu::createDefault()
{
    return std::make_shared<GambleMenu>();
}

GambleMenu::GambleMenu()
{
    name = "GambleMenu";
    visible = 0;
    // In front of the other windows of the interface root.
    setPriority(0);
    focusScope.setFollowsInputMode(true);
    // A constructor never dispatches to a derived override; the qualified name makes that plain.
    // The destructor does the same with freeResource.
    GambleMenu::init();
}

GambleMenu::~GambleMenu()
{
    GambleMenu::freeResource();
}

// ---- Building ----

void GambleMenu::init()
{
    // Freeing first lets init run again without adding a second set of children. It must also come
    // before the load, since releaseLayouts clears littleGameLayoutLoaded.
    GambleMenu::freeResource();
    littleGameLayoutLoaded = loadLittleGameLayout();
    if (!littleGameLayoutLoaded)
        buildTextLayout();
    refreshCaptions();
}

void GambleMenu::buildTextLayout()
{
    placeGambleElement(*this, {0, 0, kPanelWidth, kPanelHeight});
    align = alCenter;
    alignX = 0;
    alignY = 0;
    // Placed by code: the base is where the code put the panel.
    hasBase = false;
    // Runs after the size and the alignment fields are set, because it works from them; the 0, 0
    // position above is only a starting value.
    applyAlignment();

    titleLabel = addGambleLabel("title", kGambleTitleRect, 24, kGambleTitleColour);
    infoLabel = addGambleLabel("info", kGambleInfoRect, 18, kGambleLineColour);
    diceLabel = addGambleLabel("dice", kGambleDiceRect, 22, kGambleLineColour);
    statusLabel = addGambleLabel("status", kGambleStatusRect, 18, kGambleLineColour);

    lowerBetButton = addGambleTextButton("lowerBet", kGambleLowerBetRect, "减注");
    raiseBetButton = addGambleTextButton("raiseBet", kGambleRaiseBetRect, "加注");
    betSmallButton = addGambleTextButton("betSmall", kGambleBetSmallRect, "押小");
    betBigButton = addGambleTextButton("betBig", kGambleBetBigRect, "押大");
    mainButton = addGambleTextButton("mainAction", kGambleMainRect, "开盅");
    leaveButton = addGambleTextButton("leave", kGambleLeaveRect, "离开");

    applyChildLayout(-1);
}

std::shared_ptr<Label> GambleMenu::addGambleLabel(const char* labelName, const Rect& rect, std::int32_t fontSize, std::uint32_t colour)
{
    auto label = std::make_shared<Label>();
    label->name = labelName;
    label->hitTestable = 0;
    placeGambleElement(*label, rect);
    label->fontSize = fontSize;
    label->color = colour;
    addChild(label);
    return label;
}

std::shared_ptr<TextButton> GambleMenu::addGambleTextButton(const char* buttonName, const Rect& rect,
                                                            const char* caption)
{
    auto button = std::make_shared<TextButton>();
    button->name = buttonName;
    placeGambleElement(*button, rect);
    button->setFontSize(kGambleButtonFontSize);
    button->setColor(kGambleLineColour);
    button->setText(caption);
    button->setSound(kClickSound, Button::kPressSound);
    addChild(button);
    return button;
}

// The button gets no rectangle or caption here, so whoever asks for one has to place it.
std::shared_ptr<Button> GambleMenu::addGambleButton(const char* buttonName)
{
    auto button = std::make_shared<Button>();
    button->name = buttonName;
    button->clickReport = true;
    button->hoverSound = 0;
    addChild(button);
    return button;
}

// Returns copies of the pointers: changing an element through them works, but resetting an entry
// leaves the member as it was. Entries are null while no fishing buttons exist, so callers must
// check each one.
std::array<std::shared_ptr<Button>, 5> GambleMenu::fishingButtons() const
{
    return {fishCastButton, fishPullButton, fishStruggleButton, fishLiftButton, fishLeaveButton};
}

std::array<std::shared_ptr<Button>, 4> GambleMenu::diceButtons() const
{
    return {diceBetButton, diceStartButton, diceOpenButton, diceCloseButton};
}

// ---- Freeing ----

void GambleMenu::freeResource()
{
    // Both init and the destructor come through here, so each step has to cope with fields that
    // are already empty.
    focusScope.clear();
    hintTexts.clear();
    releaseDiceProfile();
    releaseFishProfile();
    releaseLayouts();
    Panel::freeResource();
    removeAllChildren();
}

void GambleMenu::releaseDiceProfile()
{
    diceProfile.clear();
    dicePictures = {};
    diceStartButton.reset();
    diceBetButton.reset();
    diceOpenButton.reset();
    diceCloseButton.reset();
    diceTexts = {};
    playerTalkLines.clear();
    npcTalkLines.clear();
    diceProfileLoaded = false;
}

void GambleMenu::releaseFishProfile()
{
    // Sounds are raw pointers and need an explicit release. The loop variable is a reference so
    // that the null lands in the array; otherwise a second call would release the same sound
    // again.
    for (Sound*& sound : fishSounds) {
        if (sound && engine)
            engine->releaseSound(sound);
        sound = nullptr;
    }
    fishMovies = {};
    fishPictures = {};
    // Goes over the addresses of the members, because resetting the copies from fishingButtons()
    // would leave the members holding their buttons.
    for (std::shared_ptr<Button>* button :
         {&fishCastButton, &fishPullButton, &fishStruggleButton, &fishLiftButton, &fishLeaveButton})
        button->reset();
    fishTexts = {};
    fishProfileLoaded = false;
}

// Clears the text layout and the image layout alike, whichever init built; resetting a null
// pointer does nothing.
void GambleMenu::releaseLayouts()
{
    titleLabel.reset();
    infoLabel.reset();
    diceLabel.reset();
    statusLabel.reset();
    lowerBetButton.reset();
    raiseBetButton.reset();
    betSmallButton.reset();
    betBigButton.reset();
    mainButton.reset();
    leaveButton.reset();
    imageLayout.clear();
    littleGameLayoutLoaded = false;
}

// ---- The fitted screens ----

bool GambleMenu::fitDesignToScreen(bool profileLoaded, std::int32_t layoutWidth, std::int32_t layoutHeight,
                                   GambleScreenFit& fitted, float& fittedScale) const
{
    if (!profileLoaded || !engine)
        return false;
    int screenWidth = 0;
    int screenHeight = 0;
    // The size is read on each call, so a new fit follows a changed logical screen.
    engine->getLogicalSize(screenWidth, screenHeight);
    fitted = GambleScreenFit::fit(screenWidth, screenHeight, layoutWidth, layoutHeight);
    fittedScale = fitted.scale;
    return true;
}
