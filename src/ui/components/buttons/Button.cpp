// Button's configuration, sounds and input handlers.
#include "ui/components/buttons/Button.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/IMPImageFiles.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/element/ElementFlags.h"

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

Button::Button()
{
    name = "button";
    setPriority(kDefaultButtonPriority);
    flags = 0;
}

Button::~Button()
{
    // The qualified name fixes the call to this class's version; any derived part is already
    // destroyed at this point.
    Button::freeResource();
}

void Button::registerType(ComponentRegistry& registry)
{
    registry.registerClass<Button>("Button");
}

void Button::releaseStateImages()
{
    for (IMPImagePtr& image : stateImages)
        image.reset();
}

void Button::clearSounds()
{
    for (std::string& sound : sounds)
        sound.clear();
}

// Empties what a configuration fills in, so that initFromIni can run again on the same button.
// Colours, kind and stretch are left alone here.
void Button::freeResource()
{
    releaseStateImages();
    clearSounds();
    removeAllChildren();
    flags = 0;
}

void Button::exit() {}

void Button::onPointerEnter(int, int)
{
    // Animated looks start from their first frame.
    resetTime();
    if (hoverSound)
        playSound(kHoverSound);
}

void Button::onPointerLeave()
{
    resetTime();
}

void Button::onPointerDown(int, int)
{
    playSound(kPressSound);
    // Input bits are added to those already set and stay until reportToParent, freeResource or a
    // direct assignment replaces them.
    flags |= ElementFlags::kPressed;
}

void Button::onPointerUp(int, int)
{
    playSound(kReleaseSound);
    flags |= ElementFlags::kReleased;
}

void Button::onClick()
{
    // The bit is set before the report, so it is present while the parent handles the click.
    // Without a report it simply stays set.
    flags |= ElementFlags::kClicked;
    if (clickReport && parent)
        reportToParent();
}

void Button::reportToParent()
{
    if (!parent)
        return;
    // The parent gets a shared pointer to this button, and the flags are cleared only after its
    // handler returns.
    parent->onChildClick(sharedFromThis());
    flags = 0;
}

bool Button::reportToReportingParent(std::uint32_t bit)
{
    if (!parent || !parent->clickReport)
        return false;
    // Assigning instead of adding drops earlier bits, so the report carries this one alone. When
    // the parent takes no reports, the flags are not touched.
    flags = bit;
    reportToParent();
    return true;
}

SoundChannel Button::playStateSound(int index)
{
    // The range test comes before the cast, because a negative index would turn into a huge
    // unsigned one. A state without a sound returns an empty channel and never reaches the engine.
    if (index < 0 || index > kReleaseSound || sounds[static_cast<std::size_t>(index)].empty())
        return {};
    return engine->playSoundAt(sounds[static_cast<std::size_t>(index)], 0.0f, 0.0f, -1.0f);
}

void Button::playSound(int index)
{
    if (index > kReleaseSound)
        return;
    playStateSound(index);
}

void Button::setSound(const std::string& soundName, int index)
{
    // An empty name keeps the sound already stored; it does not clear it.
    if (index < 0 || index > kReleaseSound || soundName.empty())
        return;
    std::string& path = sounds[static_cast<std::size_t>(index)];
    path = soundResourcePath(soundName);
    if (!path.empty())
        engine->preloadSound(path);
}

void Button::initFromIni(const INIReader& ini)
{
    // Has to run before the images and sounds are read, as it would wipe them afterwards.
    freeResource();
    animate = 0;
    hoverSound = ini.getBoolean(kInitSection, "HoverSound", true);
    flat = ini.getBoolean(kInitSection, "Flat", false);
    backgroundColor = ini.getColor(kInitSection, "BackgroundColor", kDefaultFillColor);
    // The hover and pressed fills fall back to the normal fill just read, so a file with only
    // BackgroundColor shows one colour in all three states.
    hoverBackgroundColor = ini.getColor(kInitSection, "HoverBackgroundColor", backgroundColor);
    pressedBackgroundColor = ini.getColor(kInitSection, "PressedBackgroundColor", backgroundColor);
    borderColor = ini.getColor(kInitSection, "BorderColor", kDefaultBorderColor);
    // A missing key keeps the present kind. It is read ahead of the image because takeStateImages
    // chooses its layout by it.
    kind = ini.getString(kInitSection, "Kind", kind);
    ComponentIni::readInitBounds(ini, *this);
    animate = ini.getBoolean(kInitSection, "Animate", false);
    std::string path = ini.getString(kInitSection, "Image", "");
    if (path.empty())
        path = ini.getString(kInitSection, "Bitmap", "");  // the older name of the key
    // Without a usable image the state images stay empty, and the Sound key is not read either.
    if (!path.empty()) {
        // A button's sprite is its own, not shared through the image cache.
        const IMPImagePtr sprite = IMP::createIMPImage(path, false);
        if (sprite)
            takeStateImages(ini, sprite);
        else
            logMessage("Button:%s,%s image file error\n", ini.getPath().c_str(), path.c_str());
    }
    stretch = ini.getBoolean(kInitSection, "Stretch", stretch);
}

void Button::takeStateImages(const INIReader& ini, const IMPImagePtr& sprite)
{
    const std::string sound = ini.getString(kInitSection, "Sound", "");
    // An animated button shows the whole sprite in every state instead of single frames, and its
    // one sound belongs to the press.
    if (animate) {
        stateImages = {sprite, sprite, sprite};
        setSound(sound, kPressSound);
        return;
    }
    stateImages[kNormalState] = IMP::extractFrame(sprite, getInitInt32(ini, "Up", 0));
    if (textEqualsIgnoreAsciiCase(kind, "trackbtn")) {
        // A track button has no hover look and sounds on press.
        stateImages[kPressedState] = IMP::extractFrame(sprite, getInitInt32(ini, "Down", 1));
        setSound(sound, kPressSound);
        return;
    }
    // Track and Down both default to frame 1, so a two-frame sprite needs neither key: frame 0 is
    // normal, frame 1 serves hover and press.
    stateImages[kHoverState] = IMP::extractFrame(sprite, getInitInt32(ini, "Track", 1));
    stateImages[kPressedState] = IMP::extractFrame(sprite, getInitInt32(ini, "Down", 1));
    // The sound of an ordinary button goes to the hover slot, which onPointerEnter plays only
    // while hoverSound is on.
    setSound(sound, kHoverSound);
}
