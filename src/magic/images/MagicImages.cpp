// The pictures of a magic definition: the nine sprites it keeps for its
// effects and casters, and the menu picture and icon loaded on demand.
#include "magic/images/MagicImages.h"

#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/SpriteRotationCalibration.h"
#include "magic/definition/Magic.h"
#include "world/sprites/ImageCandidateLoader.h"
#include "world/sprites/ImageCandidates.h"

#include <algorithm>

namespace {

struct MagicImageFolders {
    const char* word;
    const char* primary;
    const char* secondary;
};

MagicImageFolders foldersOf(MagicImageCategory category)
{
    switch (category) {
    case MagicImageCategory::Character:
        return {"character", "asf\\character\\", "mpc\\character\\"};
    case MagicImageCategory::Effect:
        return {"effect", "asf\\effect\\", "mpc\\effect\\"};
    case MagicImageCategory::Magic:
        break;
    }
    return {"magic", "asf\\magic\\", "mpc\\magic\\"};
}

// A caster's action is cropped to what is visible, as character sprites are.
IMPImagePtr loadTrimmedCharacterPicture(const std::string& name)
{
    IMPImagePtr image = loadMagicPicture(name, MagicImageCategory::Character);
    if (image)
        IMP::trimFrames(image);
    return image;
}

bool hasPathLevel(const Magic& magic)
{
    return std::any_of(magic.levels.begin(), magic.levels.end(),
                       [](const MagicLevelData& level) { return level.MoveKind == 17; });
}

// Projectiles drawn rotated line up with a sprite measured once, before
// its frames become textures (the measurement reads pixels).
void compensateDirections(Magic& magic)
{
    if (magic.FlyingImageDirectionCompensation != 1)
        return;
    IMP::getRotationCalibration(magic.sprites.flying);
    IMP::getRotationCalibration(magic.sprites.leap);
    // Only a path magic draws its vanish sprite in flight.
    if (hasPathLevel(magic))
        IMP::getRotationCalibration(magic.sprites.vanish);
}

}  // namespace

IMPImagePtr loadMagicPicture(const std::string& name, MagicImageCategory category)
{
    static_assert(kMagicImageReadLimit == kImageCandidateReadLimit);
    if (name.empty())
        return nullptr;
    const MagicImageFolders folders = foldersOf(category);
    const ImagePathList candidates = buildImageCandidatePaths(name, folders.word, folders.primary, folders.secondary);
    if (candidates.empty())
        return nullptr;
    return loadFirstImageResourceCandidate(candidates);
}

void Magic::loadSprites()
{
    releaseResources();
    sprites.flying = loadMagicPicture(FlyingImage, MagicImageCategory::Effect);
    sprites.vanish = loadMagicPicture(VanishImage, MagicImageCategory::Effect);
    sprites.superMode = loadMagicPicture(SuperModeImage, MagicImageCategory::Effect);
    sprites.leap = loadMagicPicture(LeapImage, MagicImageCategory::Effect);
    sprites.hitCountFlying = loadMagicPicture(HitCountFlyingImage, MagicImageCategory::Effect);
    sprites.hitCountVanish = loadMagicPicture(HitCountVanishImage, MagicImageCategory::Effect);
    sprites.action = loadTrimmedCharacterPicture(ActionFile);
    sprites.actionShadow = loadTrimmedCharacterPicture(ActionShadowFile);
    sprites.useAction = loadTrimmedCharacterPicture(UseActionFile);
    compensateDirections(*this);
}

IMPImagePtr Magic::loadImage() const
{
    return loadMagicPicture(Image, MagicImageCategory::Magic);
}

IMPImagePtr Magic::loadIcon() const
{
    return loadMagicPicture(Icon, MagicImageCategory::Magic);
}
