#pragma once

#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string_view>

class NPC;

// The life bar with the name of the character the player deals with, at the
// top of the screen: the character targeted in gamepad or touch play (with
// a green cross on it), or else the first fighter, or combat partner, under
// the mouse pointer. Nothing shows while there is no such character.
//
// The panel has no components and takes no pointer input (neither
// hit-testable nor enabled): a click on the bar reaches the world behind
// it. The menu controller keeps it shown for the life of the world; every
// frame the draw hook picks the character anew.
//
// The bar's size and place come from "ini\ui\npcinfo\window.ini" [Init]
// ("Width", "Height", "AlignX", "AlignY"); a missing file, a parse error or
// a size of 0 or less keeps all four defaults.
//
// Main thread only.
//
// NpcInfoPanel.cpp      construction, the layout file and picking the character
// NpcInfoPanelBar.cpp   the bar, its trail, its name and the target cross
class NpcInfoPanel : public Element {
public:
    static constexpr const char* kLayoutFile = "ini\\ui\\npcinfo\\window.ini";
    static constexpr const char* kElementName = "NpcInfoPanel";
    static constexpr std::int32_t kDefaultWidth = 140;
    static constexpr std::int32_t kDefaultHeight = 18;
    static constexpr std::int32_t kDefaultAlignX = 0;
    static constexpr std::int32_t kDefaultAlignY = 50;
    static constexpr int kNameFontSize = 12;
    static constexpr std::uint32_t kNameColour = 0xD0FFFFFFu;  // white, alpha 208

    static std::shared_ptr<NpcInfoPanel> createDefault();

    // The defaults, then the pack's layout file.
    NpcInfoPanel();
    ~NpcInfoPanel() override;

    // Takes the layout from the file's text when it parses and its size is
    // positive; otherwise leaves the geometry as it is.
    void applyLayoutText(std::string_view text);

    // Picks the character and draws its bar.
    void draw() override;
    // One character's bar, centred on centreX (the bar moved by alignX, the
    // name not), its top at `top`. Nothing for a life maximum of 0 or less.
    void drawLifeBar(NPC& npc, int centreX, int top);
    void freeResource() override;

    std::int32_t barWidth = kDefaultWidth;
    std::int32_t barHeight = kDefaultHeight;
    std::int32_t alignX = kDefaultAlignX;
    std::int32_t alignY = kDefaultAlignY;
    // The shown name, rendered again only when it changes.
    CachedText nameText;

private:
    // The controller target, else the first qualifying hovered character.
    std::shared_ptr<NPC> pickCharacter(bool& targeted) const;
    void drawTargetCross(const NPC& npc);
};
