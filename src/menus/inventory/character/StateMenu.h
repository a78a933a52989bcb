#pragma once

#include "engine/sprites/IMPImage.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FlatTextButton;
class ImageContainer;
class INIReader;
class NPC;
class TextButton;

// A rectangle of the portrait layout file, as the file gives it.
struct StateMenuRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The character state page: level, experience, the effective attack,
// defend and evade, life, thew and mana of the character the equipment
// window shows (the player or one partner), the player's rage, a panel
// picture of that character and a button that opens the attribute point
// window. The page keeps no selection of its own: its selector steps the
// equipment window's selection, so both windows always show the same
// character.
//
// With the game's CharacterPanelImages a character shows its own panel
// picture ("asf/ui/common/panel5" + a letter per character index), or the
// generic picture with its portrait drawn into a paper-backed area
// ("ini/ui/state/partnerportraits.ini"); a partner with neither cannot be
// shown and the selection falls back to the player while the page shows.
//
// The values are pulled from the world every frame, shown or hidden. Only
// the menu controller shows and hides the page.
//
// StateMenu.cpp          construction, the build with its label fitting, the values, the button
// StateMenuPortrait.cpp  the panel pictures, the portrait area and its drawing
// StateMenuInput.cpp     the selector and button clicks, UI actions, controller focus
// Main thread only.
class StateMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\state\\state.menu.ini";
    static constexpr const char* kPortraitLayoutPath = "ini/ui/state/partnerportraits.ini";
    // The last character index with a panel picture of its own (letter 'z').
    static constexpr std::int32_t kLastPanelPicture = 25;
    static constexpr std::int32_t kNoCharacter = -2;

    static std::shared_ptr<StateMenu> createDefault();

    // Hidden, built from the pack's menu file.
    StateMenu();
    ~StateMenu() override;

    // ---- Element and panel (StateMenu.cpp) ----
    void init() override;
    void freeResource() override;
    void update() override;
    void positionChanged() override;

    // Shows the shown character's values, the selector, the button and
    // the panel picture afresh; also every frame through update.
    virtual void refresh();
    // Makes, places, shows or hides the attribute point button.
    void refreshAttributeButton();

    // ---- Pictures (StateMenuPortrait.cpp) ----
    // Chooses the panel picture and portrait when the shown character changed.
    void refreshPanelImage();
    // The character's own panel picture (index 0: the layout's picture
    // first); empty for an index outside 0 to 25 or a file that does not
    // load. Every load is kept, a failed one too, until the next build.
    IMPImagePtr panelImageForIndex(std::int32_t index);
    // Whether the page can show the partner: always without
    // CharacterPanelImages, else when it has a panel picture or a portrait
    // area to draw into.
    virtual bool canShowCharacter(const std::shared_ptr<NPC>& partner);
    // Reads the portrait layout file once per build.
    void loadPortraitLayout();
    // Left, Top, Width and Height of the section; 0 for what is missing.
    StateMenuRect readLayoutRect(const std::string& section) const;
    // The portrait area lies inside the image component.
    bool portraitAreaFits();
    // A generic picture, an image component and a fitting area.
    bool hasPortraitArea();
    // The beige area, the paper and the portrait over the generic picture.
    void drawOverlay() override;

    // ---- Input and controller focus (StateMenuInput.cpp) ----
    void onEventsDone() override;
    // Confirm only: the attribute button, else the selector.
    bool onHandleUIAction(UIAction action) override;
    // Section 0 focuses the attribute button, else the selector.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

    // ---- Fields ----
    std::shared_ptr<TextButton> characterSelector;  // "characterSelector"; may be null
    std::shared_ptr<ImageContainer> image;           // "image": the panel picture; may be null
    std::int32_t shownCharacterIndex = kNoCharacter;  // whose panel picture was chosen last
    std::string shownCharacterName;
    std::unique_ptr<INIReader> portraitLayout;  // read when first needed
    IMPImagePtr containerImage;  // the image component's own picture: the generic one
    IMPImagePtr paperImage;
    IMPImagePtr portraitImage;
    StateMenuRect portraitArea;  // in the generic picture's pixels
    StateMenuRect paperRect;     // in the paper picture
    bool drawPortrait = false;
    std::map<std::int32_t, IMPImagePtr> panelImages;  // failed loads kept as empty entries
    bool selectorFocused = false;
    bool attributeButtonFocused = false;
    std::shared_ptr<FlatTextButton> attributeButton;  // made by the window, not the layout

private:
    // The labels' fonts and widths for the universal layout.
    void fitLabels();
    // The texts of the ten labels for the character.
    void refreshLabels(NPC& character, bool partnerShown);
    // The area scaled into the component's pixels, on the screen; false
    // when nothing is to be drawn.
    bool portraitScreenArea(std::int64_t& ax, std::int64_t& ay, std::int64_t& aw, std::int64_t& ah);
};
