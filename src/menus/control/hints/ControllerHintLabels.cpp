#include "menus/control/hints/ControllerHintLabels.h"

#include "engine/input/ControllerBindings.h"

#include <algorithm>
#include <utility>

namespace {

// The touch-control toggle's slot: no input of the binding table raises it,
// but the hints tell the player to hold back and start for it.
constexpr std::uint8_t kTouchToggleSlot = 32;

ControllerActionBinding bindingOfRow(const ControllerBindings::Binding& row)
{
    using ControllerBindings::BindingKind;
    if (row.slot == kTouchToggleSlot)
        return {ControllerButton::Start, ControllerButton::Back, 0, false};
    // The gesture's row names only the shoulder it starts from; the player
    // holds that shoulder and pushes the left stick.
    if (row.kind == BindingKind::ShoulderStickGesture)
        return {ControllerButton::LeftStick, row.code, 0, false};
    // The four right-shoulder directions are separate actions, so each name
    // carries its direction; the plain direction rows are the menus'
    // navigation and name the pad as a whole.
    const bool directional = row.kind == BindingKind::ChordHeld && row.code == ControllerBindings::kDpad;
    return {row.code, row.chordCode, row.subCode, directional};
}

void addOnce(std::vector<std::string>& texts, std::string text)
{
    if (text.empty() || std::find(texts.begin(), texts.end(), text) != texts.end())
        return;
    texts.push_back(std::move(text));
}

std::string joinedWithSlash(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty())
            joined += '/';
        joined += text;
    }
    return joined;
}

}  // namespace

ControllerActionBinding controllerActionBinding(std::uint8_t slot)
{
    const auto rows = ControllerBindings::table();
    if (slot >= rows.size())
        return {};
    return bindingOfRow(rows[slot]);
}

std::string controllerBindingText(const ControllerActionBinding& binding, const ControllerFaceLabels& faceLabels)
{
    const ControllerFamily family = controllerFamilyFromLabels(faceLabels);
    const bool inCombination = binding.modifier != ControllerButton::None;
    std::string name = controllerButtonName(binding.button, binding.direction, binding.directional, inCombination,
                                            faceLabels, family);
    if (!inCombination || name.empty())
        return name;
    const std::string modifier = controllerButtonName(binding.modifier, 0, false, true, faceLabels, family);
    if (modifier.empty())
        return {};
    return modifier + "+" + name;
}

std::string controllerActionLabel(std::uint8_t slot, const ControllerFaceLabels& faceLabels)
{
    return controllerBindingText(controllerActionBinding(slot), faceLabels);
}

std::vector<std::string> formatControllerHintLabels(std::span<const ControllerHintEntry> entries,
                                                    const ControllerFaceLabels& faceLabels)
{
    std::vector<std::string> items;
    for (const ControllerHintEntry& entry : entries) {
        if (entry.text.empty())
            continue;
        std::vector<std::string> buttons;
        addOnce(buttons, controllerActionLabel(entry.input, faceLabels));
        for (const std::uint8_t slot : entry.alternatives)
            addOnce(buttons, controllerActionLabel(slot, faceLabels));
        if (buttons.empty())
            continue;
        items.push_back("[" + joinedWithSlash(buttons) + "] " + entry.text);
    }
    return items;
}
