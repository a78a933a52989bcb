#pragma once

#include "engine/core/Rect.h"
#include "engine/sprites/IMPImage.h"
#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Item;
class Label;
class NPC;

// The column of partner portraits ("heads") on the HUD: for every partner
// of the party with a portrait ("asf\ui\littlehead\<Name>.asf") its
// picture and, for a partner that can level up, "LV" and its level beside
// it. A click on the head of a partner whose equipment may be changed, or
// Confirm on a focused head, opens the equipment window on that partner
// with the goods window. While shown, every frame builds the column again
// from the live partner list, so joining, leaving and levelling up show in
// the next frame.
//
// Everything works only while the pack's profile switches the feature on
// (Global::partnerHeadMenu); without it the window shows nothing and takes
// no input. The layout file "ini\ui\partnerhead\partnerhead.menu.ini" (or
// the theme's copy) gives only templates: the "head" item's rectangle and
// Stretch, the "level" label's offset from the head's bottom-right corner,
// size, font size and colour, and the "head" section's "spacingy". Its
// components are never shown themselves. Rectangles are logical-screen
// pixels as the layout states them.
//
// A portrait read fails quietly (the partner gets no head) and is not
// tried again until freeResource. A partner's name comes from save data:
// the file layer refuses a path that would leave the pack, which counts as
// no portrait.
//
// Main thread only.
//
// PartnerHeadMenu.cpp       construction, the layout templates and the column
// PartnerHeadMenuFocus.cpp  clicks, controller actions, focus entries and the
//                           participant operations
class PartnerHeadMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    static constexpr const char* kMenuPath = "ini/ui/partnerhead/partnerhead.menu.ini";
    static constexpr const char* kThemeMenuPath = "ini/ui/varneo/partnerhead/partnerhead.menu.ini";
    static constexpr const char* kPortraitFolder = "asf\\ui\\littlehead\\";
    static constexpr const char* kElementName = "PartnerHeadMenu";
    static constexpr const char* kEntryPrefix = "partner-head-";
    static constexpr const char* kFocusGroup = "partner-heads";
    static constexpr std::int32_t kWindowWidth = 160;
    static constexpr std::int32_t kWindowHeight = 320;
    static constexpr std::int32_t kDefaultSpacing = 2;
    static constexpr std::int32_t kMaxSpacing = 100000;
    static constexpr std::int32_t kDefaultLevelFontSize = 10;
    static constexpr std::int32_t kFallbackPortraitSize = 32;  // a frame without a picture
    static constexpr Rect kDefaultHeadRect{5, 5, 32, 32};
    static constexpr Rect kDefaultLevelRect{3, -12, 64, 12};

    static std::shared_ptr<PartnerHeadMenu> createDefault();

    // Shown, built from the pack's layout.
    PartnerHeadMenu();
    ~PartnerHeadMenu() override;

    // Builds the column of the current partner list and brings the focus
    // entries up to date.
    void refreshHeads();
    // After refreshHeads: whether a shown partner's equipment may be changed.
    virtual bool hasUsablePartner();
    // Takes the controller focus on the portraits; false when no head can
    // hold it.
    virtual bool takeControllerFocus();
    // Opens the equipment window on the first shown partner that can be
    // equipped; false when none can or the feature is off.
    virtual bool openFirstPartnerEquipment();
    // The equipment window on the partner, through the menu controller;
    // false when the partner cannot be equipped or the window refuses.
    bool openPartnerEquipment(const std::shared_ptr<NPC>& partner);
    // Builds the focus entries again when the shown partners changed,
    // keeping the focus on the partner it was on.
    void synchronizeControllerFocus();

    void init() override;
    void freeResource() override;
    // Rebuilds the column every frame while shown with the feature on.
    void update() override;
    // The first clicked head opens its partner's equipment.
    void onEventsDone() override;
    // No raw event: the heads take their own clicks.
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // No background: only the heads and labels draw.
    void draw() override;
    // Moves the window with its alignment; the column is not rebuilt.
    void relayout(int width, int height) override;

    // ---- Controller focus ----
    // Sections 0 and 7 take the focus; others give false.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

    Rect headTemplateRect = kDefaultHeadRect;
    Rect levelTemplateRect = kDefaultLevelRect;  // x, y: from the head's right and bottom edges
    std::int32_t headSpacing = kDefaultSpacing;
    std::int32_t levelFontSize = kDefaultLevelFontSize;
    std::uint32_t levelColor = 0xFFFFFFFFu;
    bool stretchPortraits = false;
    // Never fewer than the most heads shown since the last freeResource.
    std::vector<std::shared_ptr<Item>> heads;
    std::vector<std::shared_ptr<Label>> levelLabels;  // parallel to heads
    std::vector<std::shared_ptr<NPC>> shownPartners;  // head i shows partner i
    std::vector<const NPC*> registeredPartners;       // those of the focus entries
    std::map<std::string, IMPImagePtr> portraitCache;  // a failed read as null
    UIFocusScope focusScope;
    bool controllerFocused = false;

private:
    // The templates of the layout's "head" and "level" components and the
    // "head" section's spacing.
    void readTemplates();
    void ensureHeadSlots(std::size_t count);
    IMPImagePtr portraitFor(const std::string& partnerName);
    // Places head k (and its label) for the partner at the running y.
    void placeHead(std::size_t k, const std::shared_ptr<NPC>& partner, const IMPImagePtr& portrait,
                   std::int64_t top);
    // Hides head k and empties its label.
    void hideHead(std::size_t k);
};
