// Scrollbar's configuration, drawing and freeing; the slider's geometry and
// the input are in ScrollbarTrack.cpp.
#include "ui/components/scroll/Scrollbar.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/text/PathParts.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"

#include <algorithm>
#include <optional>

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

Scrollbar::Scrollbar()
{
    setPriority(kScrollbarPriority);
    hitTestable = 1;
    clickReport = true;
}

Scrollbar::~Scrollbar()
{
    // Virtual dispatch in a destructor stops at this class, so the qualified name states which
    // freeResource runs.
    Scrollbar::freeResource();
}

void Scrollbar::registerType(ComponentRegistry& registry)
{
    registry.registerClass<Scrollbar>("Scrollbar");
}

void Scrollbar::freeResource()
{
    // The slider frees its own resources while the pointer is still set. After the reset a second
    // call skips this step, so freeing again, as initFromIni and then the destructor do, finds
    // nothing left to free.
    if (slider)
        slider->freeResource();
    slider.reset();
    image.reset();
    removeAllChildren();
    // A scroll change that was raised but not yet read is dropped here.
    flags = 0;
}

void Scrollbar::exit() {}

void Scrollbar::initFromIni(const INIReader& ini)
{
    initFromIni(ini, std::string());
}

void Scrollbar::initFromIni(const INIReader& ini, const std::string& resourcePath)
{
    // Freeing comes first because a configuration without "SlideBtn" creates no slider and would
    // otherwise keep the one from an earlier call.
    freeResource();
    // The reads from here on pass the field's current value as the fallback, so a key absent from
    // the INI leaves the default or the earlier setting.
    orientation = getInitInt32(ini, "Style", orientation);
    flat = ini.getBoolean(kInitSection, "Flat", flat != 0);
    backgroundColor = ini.getColor(kInitSection, "BackgroundColor", backgroundColor);
    fitTrack = ini.getBoolean(kInitSection, "FitTrack", fitTrack != 0);
    x = getInitInt32(ini, "Left", x);
    y = getInitInt32(ini, "Top", y);
    w = getInitInt32(ini, "Width", w);
    h = getInitInt32(ini, "Height", h);
    min = getInitInt32(ini, "Min", min);
    max = getInitInt32(ini, "Max", max);
    // Stored as read; placeSlider brings it into [min, max] once there is a slider.
    position = getInitInt32(ini, "Position", position);
    lineSize = getInitInt32(ini, "LineSize", lineSize);
    pageSize = getInitInt32(ini, "PageSize", pageSize);
    slideBegin = getInitInt32(ini, "SlideBegin", slideBegin);
    slideEnd = getInitInt32(ini, "SlideEnd", slideEnd);
    // layoutTrack overwrites slideBegin and slideEnd with screen coordinates, so the values
    // relative to the bar are kept apart for the next layout.
    trackBeginOffset = slideBegin;
    trackEndOffset = slideEnd;
    image = loadImage(ini.getString(kInitSection, "Image", ""));
    const std::string sliderName = ini.getString(kInitSection, "SlideBtn", "");
    if (!sliderName.empty())
        createSlider(resourcePath, sliderName);
}

void Scrollbar::createSlider(const std::string& barPath, const std::string& sliderName)
{
    std::string folder = directoryOfPath(barPath);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // The name is appended without a separator, so the folder has to end with its own.
    const std::string path = folder + sliderName;
    slider = std::make_shared<DragButton>();
    // The slider is already a child when its INI is read. If that file is missing, it stays in
    // place unconfigured and the other methods still see a slider.
    addChild(slider);
    // Through the file layer: a name that climbs out of the pack reads nothing.
    const std::optional<INIReader> sliderIni = ComponentIni::readIniFile(path);
    if (!sliderIni) {
        logMessage("no ini file: %s\n", path.c_str());
        return;
    }
    slider->initFromIni(*sliderIni);
    // Set after the INI is read, so it overrides what the configuration gave.
    slider->hoverSound = 0;
}

void Scrollbar::draw()
{
    if (flat) {
        // The colour is 0xAARRGGBB and goes out as red, green, blue, alpha: the default 0xFFB7B697
        // becomes 0xB7, 0xB6, 0x97 and 0xFF.
        engine->fillRect(x, y, w, h, static_cast<std::uint8_t>(backgroundColor >> 16),
                         static_cast<std::uint8_t>(backgroundColor >> 8), static_cast<std::uint8_t>(backgroundColor),
                         static_cast<std::uint8_t>(backgroundColor >> 24));
        return;
    }
    if (const Image frame = IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false))
        engine->renderCopy(frame, x, y);
}
