// The selected slot's thumbnail: "save/shot/rpg3.png", else its ".bmp",
// each read as a picture or else as a raw save shot. Anything that cannot
// be read leaves the preview blank, silently.
#include "menus/system/saveload/SaveLoad.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageEditing.h"
#include "menus/system/saveload/RawSaveShot.h"
#include "platform/files/reading/FirstExistingRead.h"
#include "save/folders/SlotNames.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"

namespace {

// The picture of a thumbnail file's bytes; empty when it is none.
Image decodeThumbnail(Engine& engine, const FileBuffer& buffer, std::int32_t size)
{
    Image image = engine.loadImageFromMem(buffer.get(), size);
    if (image)
        return image;
    const std::optional<RawSaveShot> shot =
        readRawSaveShot(reinterpret_cast<const std::uint8_t*>(buffer.get()), static_cast<std::size_t>(size));
    if (!shot)
        return nullptr;
    // A picture the renderer refuses stays empty.
    return engine.createImageFromPixels(shot->pixels.data(), shot->width, shot->height);
}

}  // namespace

void SaveLoad::refreshSelectedSlotPreview()
{
    if (saveButton) {
        const bool offered = saveEnabled && selectedIndex != kAutoSaveEntry;
        saveButton->visible = offered ? 1 : 0;
        saveButton->inputEnabled = offered ? 1 : 0;
        configureFocus(focusScope.focusedName());
    }
    if (snap)
        snap->image.reset();
    if (selectedIndex < 0 || !engine)
        return;
    const int slot = selectedIndex + 1;
    const std::vector<std::string> candidates{"save/" + SaveFileManager::slotThumbnailEntryName(slot, ".png"),
                                              "save/" + SaveFileManager::slotThumbnailEntryName(slot, ".bmp")};
    Image picture;
    File::readFirstExistingWithLimit(candidates, kThumbnailReadLimit,
                                     [this, &picture](const std::string&, FileBuffer& buffer, std::int32_t size) {
                                         picture = decodeThumbnail(*engine, buffer, size);
                                         return picture != nullptr;
                                     });
    if (picture && snap)
        snap->image = IMP::createSingleFrameImage(picture);
}
