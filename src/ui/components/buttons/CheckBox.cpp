/*
 * Runs a toggle from its INI section to the screen. Configuration cuts two frames of one sprite
 * into the normal and pressed slots of Button and fills the caption label. The pointer handlers
 * play sounds and set bits in the flags word, while a click also flips `ticked`, which both
 * drawing paths read. Whether the caption has text decides, on each draw, between the filled box
 * and the bare picture.
 */
#include "ui/components/buttons/CheckBox.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

namespace {

constexpr std::uint32_t kEdgeColor = 0xFF9A804Cu;      // (154, 128, 76)
constexpr std::uint32_t kActiveFill = 0xFF244D43u;     // (36, 77, 67)
constexpr std::uint32_t kInactiveFill = 0xFFEEE3C5u;   // (238, 227, 197)
constexpr std::uint32_t kActiveText = 0xFFF8E8BCu;
constexpr std::uint32_t kInactiveText = 0xFF234F43u;
constexpr std::int32_t kDefaultCaptionFont = 18;

}  // namespace

CheckBox::CheckBox()
{
    hitTestable = 1;
}

CheckBox::~CheckBox()
{
    // The qualified name binds to Button's version directly, without virtual dispatch during
    // destruction.
    Button::freeResource();
}

void CheckBox::registerType(ComponentRegistry& registry)
{
    registry.registerClass<CheckBox>("CheckBox");
}

void CheckBox::onPointerDown(int, int)
{
    playSound(kPressSound);
    flags |= ElementFlags::kPressed;
}

void CheckBox::onPointerUp(int, int)
{
    playSound(kReleaseSound);
    flags |= ElementFlags::kReleased;
}

void CheckBox::onClick()
{
    resetTime();
    // `!` leaves exactly 0 or 1, even if a menu had stored another nonzero value.
    ticked = !ticked;
    flags |= ElementFlags::kClicked;
    // `reportToParent` clears the flags word after the call, so the clicked bit stays for polling
    // only when no report is made.
    if (clickReport && parent)
        reportToParent();
}

void CheckBox::initFromIni(const INIReader& ini)
{
    // Frees first, so images and sounds from an earlier configuration do not outlive it. The
    // rectangle survives, which lets the current values serve as defaults for missing keys.
    Button::freeResource();
    x = getInitInt32(ini, "Left", x);
    y = getInitInt32(ini, "Top", y);
    w = getInitInt32(ini, "Width", w);
    h = getInitInt32(ini, "Height", h);
    // Records that the key exists, not its value, so an explicit "off" also stops
    // `useStretchUnlessConfigured` from turning stretching on.
    stretchConfigured = ini.hasValue(kInitSection, "Stretch");
    stretch = ini.getBoolean(kInitSection, "Stretch", stretch);
    std::string path = ini.getString(kInitSection, "Image", "");
    if (path.empty())
        path = ini.getString(kInitSection, "Bitmap", "");  // the older name of the key
    if (!path.empty()) {
        if (const IMPImagePtr sprite = loadImage(path)) {
            // Without "Up" and "Down", frame 0 is the unticked picture and frame 1 the ticked one.
            // The hover slot stays empty. If the sprite does not load, the slots stay empty and
            // only the log tells of it.
            stateImages[kNormalState] = IMP::extractFrame(sprite, getInitInt32(ini, "Up", 0));
            stateImages[kPressedState] = IMP::extractFrame(sprite, getInitInt32(ini, "Down", 1));
        } else {
            logMessage("CheckBox:%s,%s image file error\n", ini.getPath().c_str(), path.c_str());
        }
    }
    setSound(ini.getString(kInitSection, "Sound", ""), kPressSound);
    caption.fontSize = ComponentIni::getInitFontSize(ini, "Font", kDefaultCaptionFont);
    caption.autoShrink = true;
    caption.horizontalAlignment = Label::kAlignCentre;
    caption.verticalAlignment = Label::kAlignCentre;
    caption.setText(ini.getString(kInitSection, "Text", ""));
}

void CheckBox::useStretchUnlessConfigured()
{
    if (!stretchConfigured)
        stretch = 1;
}

void CheckBox::draw()
{
    if (!caption.text.empty())
        drawWithCaption();
    else
        drawImageOnly();
    drawFocusFrameIfHighlighted();
}

void CheckBox::drawWithCaption()
{
    const bool active = ticked || focusHighlight || hoverId != kNoPointer;
    fillColor(x, y, w, h, kEdgeColor);
    // Clamping keeps the inner size from going negative on a box narrower than two pixels.
    fillColor(x + 1, y + 1, std::max(w - 2, 0), std::max(h - 2, 0), active ? kActiveFill : kInactiveFill);
    // The normal image is the gate: without it only the flat fill shows, even if a pressed image
    // exists. The picture is fitted to the box here whatever `stretch` says.
    if (stateImages[kNormalState]) {
        const IMPImagePtr& shown =
            active && stateImages[kPressedState] ? stateImages[kPressedState] : stateImages[kNormalState];
        if (const Image frame = IMP::getFrameAtTime(shown, time(), nullptr, nullptr, false, false)) {
            const Rect destination{x, y, w, h};
            engine->renderCopyRect(frame, nullptr, &destination);
        }
    }
    // The label is placed anew on each draw so that it follows the box. A 120x24 box leaves it
    // 112x20, and tiny boxes still give it one pixel each way.
    caption.x = x + 4;
    caption.y = y + 2;
    caption.w = std::max(w - 8, 1);
    caption.h = std::max(h - 4, 1);
    caption.color = active ? kActiveText : kInactiveText;
    caption.draw();
}

void CheckBox::drawImageOnly()
{
    // Only `ticked` chooses the picture; hover and press do not change it.
    const int first = ticked ? kPressedState : kNormalState;
    // The opposite state's picture stands in when the wanted one has no frame.
    const int second = ticked ? kNormalState : kPressedState;
    const Image frame = stateFrame(first, second, kHoverState);
    if (!frame)
        return;
    if (stretch) {
        const Rect destination{x, y, w, h};
        engine->renderCopyRect(frame, nullptr, &destination);
    } else {
        engine->renderCopy(frame, x, y);
    }
}
