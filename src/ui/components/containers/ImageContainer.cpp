/*
 * Configures a picture component from its INI section and draws it into its own rectangle. Loading
 * starts by releasing the old picture and children, then reads the bounds, the display switches
 * and the nine-slice sizes, and fetches the image last. Drawing hands the rectangle and the
 * stretch switch to drawImage, which applies the remaining settings.
 */
#include "ui/components/containers/ImageContainer.h"

#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"

#include <algorithm>

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

ImageContainer::ImageContainer()
{
    name = "ImageContainer";
    setPriority(kDefaultImagePriority);
    // A picture does not take pointer input by itself.
    hitTestable = 0;
}

ImageContainer::~ImageContainer() = default;

void ImageContainer::registerType(ComponentRegistry& registry)
{
    registry.registerClass<ImageContainer>("ImageContainer");
}

void ImageContainer::freeResource()
{
    image.reset();
    // The measured bounds belong to this frame, so handle, rectangle and validity are cleared
    // together.
    cropSource.reset();
    cropRect = {};
    cropValid = false;
    frameIndex = -1;
    nineSlice = 0;
    nineSliceWidth = 0;
    removeAllChildren();
}

void ImageContainer::initFromIni(const INIReader& ini)
{
    freeResource();
    ComponentIni::readInitBounds(ini, *this);
    name = ini.getString(kInitSection, "Name", name);
    // Falls back to the current value, which freeResource leaves alone, whereas the switches below
    // fall back to false.
    stretch = ini.getBoolean(kInitSection, "Stretch", stretch);
    keepAspect = ini.getBoolean(kInitSection, "KeepAspect", false);
    fadeMirroredBars = ini.getBoolean(kInitSection, "FadeMirroredBars", false);
    cropContent = ini.getBoolean(kInitSection, "CropContent", false);
    cropBlack = ini.getBoolean(kInitSection, "CropBlack", false);
    frameIndex = getInitInt32(ini, "Frame", -1);  // negative: animate
    readNineSlice(ini);
    loadImageFromIni(ini);
}

void ImageContainer::readNineSlice(const INIReader& ini)
{
    nineSlice = std::max(0, getInitInt32(ini, "NineSlice", 0));
    // With "NineSlice" 12 and no width given, corners are drawn 12 wide; negative values become 0.
    nineSliceWidth = std::max(0, getInitInt32(ini, "NineSliceWidth", nineSlice));
}

void ImageContainer::loadImageFromIni(const INIReader& ini)
{
    std::string path = ini.getString(kInitSection, "Image", "");
    if (path.empty())
        path = ini.getString(kInitSection, "Bitmap", "");  // the older name of the key
    image = loadImage(path);
}

void ImageContainer::draw()
{
    drawImage(Rect{x, y, w, h}, stretch);
}
