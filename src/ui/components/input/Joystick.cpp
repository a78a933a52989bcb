// Joystick's configuration, thumb tracking and drawing.
#include "ui/components/input/Joystick.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <cmath>

using ComponentIni::clampToInt32;
using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

Joystick::Joystick() = default;

Joystick::~Joystick()
{
    // Virtual dispatch stops at this class during destruction, so the qualified name states which
    // version runs.
    Joystick::freeResource();
}

void Joystick::registerType(ComponentRegistry& registry)
{
    registry.registerClass<Joystick>("Joystick");
}

void Joystick::freeResource()
{
    // Back to sprite mode, in which frameOf animates; initFromIni sets the flag again when the
    // document names separate pictures.
    customImages = 0;
    RoundButton::freeResource();
}

void Joystick::rest()
{
    // These coordinates make isAtRest true, which is how draw knows to leave the thumb out.
    thumbX = kRestCoordinate;
    thumbY = kRestCoordinate;
    moveState = kIdle;
    runExitArmed = 0;
}

bool Joystick::isAtRest() const
{
    // One axis is enough: a thumb whose offset falls below the limit either way is treated as
    // resting and is not drawn.
    return thumbX < kRestCoordinate + 1 || thumbY < kRestCoordinate + 1;
}

bool Joystick::keepsPressOutside(int, int)
{
    // The position is ignored; the press is kept for as long as a pointer is recorded as pressing.
    return pressId != kNoPointer;
}

void Joystick::followPointer(int px, int py)
{
    // The thumb follows the pressing pointer alone, and just while that pointer is also the
    // hovering one, so a second finger passing over does not move it.
    if (pressId == kNoPointer || pressId != hoverId)
        return;
    const DragCaptureView capture = dragCapture();
    // While a drag capture belongs to the pressing pointer, the thumb stays where it was.
    if (capture.exists && capture.pointerId == pressId)
        return;
    // The offset is from the joystick's top left corner: with x = 100, a pointer at 130 gives 30.
    // The subtraction is done in 64 bits so that it cannot wrap before clamping.
    thumbX = clampToInt32(std::int64_t{px} - x);
    thumbY = clampToInt32(std::int64_t{py} - y);
}

void Joystick::onPointerEnter(int px, int py)
{
    followPointer(px, py);
}

void Joystick::onPointerMove(int px, int py)
{
    followPointer(px, py);
}

void Joystick::onPointerLeave()
{
    // During a press the thumb keeps its last place when the pointer leaves; otherwise leaving
    // puts it to rest.
    if (pressId == kNoPointer)
        rest();
}

void Joystick::onPointerDown(int px, int py)
{
    moveState = kIdle;
    runExitArmed = 0;
    // Set directly, without the checks of followPointer, so the thumb jumps to the pointer at
    // once.
    thumbX = clampToInt32(std::int64_t{px} - x);
    thumbY = clampToInt32(std::int64_t{py} - y);
    // Set before the parent is told, so the flag is already there when onChildClick runs.
    flags |= ElementFlags::kPressed;
    // The owner takes the flags word; it is not cleared here.
    if (clickReport && parent && parent->clickReport)
        parent->onChildClick(sharedFromThis());
}

void Joystick::onPointerUp(int, int)
{
    rest();
}

// The parent was already told in onPointerDown, so a completed click adds nothing.
void Joystick::onClick() {}

bool Joystick::onPointerCancel(std::int64_t pointerId)
{
    // A pointer that neither hovers nor presses here is not this joystick's to cancel, and the
    // thumb stays.
    if (pointerId != hoverId && pointerId != pressId)
        return false;
    rest();
    return true;
}

void Joystick::onPointersReset()
{
    rest();
}

void Joystick::initFromIni(const INIReader& ini)
{
    // Frees the old pictures and clears customImages first, so an early return below leaves no
    // picture mode from an earlier document.
    Joystick::freeResource();
    x = getInitInt32(ini, "Left", x);
    y = getInitInt32(ini, "Top", y);
    w = getInitInt32(ini, "Width", w);
    h = getInitInt32(ini, "Height", h);
    diameter = getInitInt32(ini, "range", diameter);
    // Must follow the reading of the size keys, so that it sees the new values.
    rememberBaseSize();
    setCaption("");
    const std::string base = ini.getString(kInitSection, "BaseImage", "");
    const std::string thumb = ini.getString(kInitSection, "ThumbImage", "");
    // One of the two keys is enough to choose separate pictures; "Image" is then not read, and the
    // missing one loads as null and is logged.
    if (!base.empty() || !thumb.empty()) {
        customImages = 1;
        stateImages[kNormalState] = loadImage(base);
        stateImages[kHoverState] = loadImage(thumb);
        if (!baseImage() || !thumbImage())
            logMessage("Joystick:%s base/thumb image file error:%s,%s\n", ini.getPath().c_str(), base.c_str(),
                       thumb.c_str());
        return;
    }
    const std::string path = ini.getString(kInitSection, "Image", "");
    // Loaded outside the shared cache, since the whole sprite is needed just until its frames 0
    // and 1 have been extracted below.
    const IMPImagePtr sprite = path.empty() ? nullptr : IMP::createIMPImage(path, false);
    if (!sprite) {
        logMessage("Joystick:%s,%s image file error\n", ini.getPath().c_str(), path.c_str());
        return;
    }
    stateImages[kNormalState] = IMP::extractFrame(sprite, 0);
    stateImages[kHoverState] = IMP::extractFrame(sprite, 1);
}

Image Joystick::frameOf(const IMPImagePtr& image)
{
    // Pictures of their own are shown still; the sprite's frames animate.
    if (customImages)
        return IMP::getFrame(image, 0);
    return IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false);
}

void Joystick::draw()
{
    if (const Image base = frameOf(baseImage())) {
        int frameWidth = 0;
        int frameHeight = 0;
        if (stretch) {
            const Rect destination{x, y, w, h};
            engine->renderCopyRect(base, nullptr, &destination);
        } else if (engine->getImageSize(base, frameWidth, frameHeight)) {
            // Centres the frame in the rectangle: a width of 100 and a frame of 60 give an offset
            // of 20, and a frame of 140 gives -20, overhanging both sides equally.
            engine->renderCopy(base, clampToInt32(x + (std::int64_t{w} - frameWidth) / 2),
                               clampToInt32(y + (std::int64_t{h} - frameHeight) / 2));
        }
    }
    // Drawn after the base so that the thumb lies on top of it.
    if (!isAtRest())
        drawThumb();
}

void Joystick::drawThumb()
{
    const Image thumb = frameOf(thumbImage());
    int thumbWidth = 0;
    int thumbHeight = 0;
    if (!thumb || !engine->getImageSize(thumb, thumbWidth, thumbHeight))
        return;
    // Adds back the position that the pointer handlers subtracted, so the thumb moves along if the
    // joystick does.
    const std::int64_t centreX = std::int64_t{x} + thumbX;
    const std::int64_t centreY = std::int64_t{y} + thumbY;
    if (iconScale != 1.0f) {
        // At least 1 pixel remains however small the scale. A thumb 40 wide at scale 1.5 becomes
        // 60 and starts 30 left of the centre.
        const int scaledWidth = std::max(1, static_cast<int>(std::lround(thumbWidth * iconScale)));
        const int scaledHeight = std::max(1, static_cast<int>(std::lround(thumbHeight * iconScale)));
        const Rect destination{clampToInt32(centreX - (scaledWidth >> 1)), clampToInt32(centreY - (scaledHeight >> 1)),
                               scaledWidth, scaledHeight};
        engine->renderCopyRect(thumb, nullptr, &destination);
        return;
    }
    engine->renderCopy(thumb, clampToInt32(centreX - thumbWidth / 2), clampToInt32(centreY - thumbHeight / 2));
}
