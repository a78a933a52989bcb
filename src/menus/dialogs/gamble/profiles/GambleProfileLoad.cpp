// The dice duel's and fishing's display profiles: read when their game
// starts and the profile is not loaded yet, all or nothing.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "menus/dialogs/gamble/profiles/GambleProfileFile.h"
#include "ui/components/buttons/Button.h"

namespace {

// The lift button lies in front of the other fishing buttons.
constexpr std::uint8_t kFishLiftPriority = 33;

Image loadProfileImage(Engine* engine, const std::string& path)
{
    if (path.empty() || !engine)
        return {};
    return engine->loadImage(path);
}

}  // namespace

bool GambleMenu::loadDiceDisplayProfile()
{
    const std::optional<INIReader> profile = readGambleProfile(
        DiceDisplayProfile::kPath, DiceDisplayProfile::kDesignWidth, DiceDisplayProfile::kDesignHeight);
    if (!profile)
        return false;
    diceProfile.read(*profile);

    // Every picture is loaded, so that a missing one is only reported by
    // the picture loader; the pictures stay held until the menu is freed.
    bool complete = true;
    for (std::size_t i = 0; i < DiceDisplayProfile::kPictureCount; ++i) {
        dicePictures[i] = loadProfileImage(engine, diceProfile.picturePath(DiceDisplayProfile::kPictureFields[i]));
        complete = complete && dicePictures[i] != nullptr;
    }
    if (!complete)
        return false;

    diceStartButton = addGambleButton("Start");
    diceBetButton = addGambleButton("Bet");
    diceOpenButton = addGambleButton("Open");
    diceCloseButton = addGambleButton("Close");
    diceProfileLoaded = true;
    return true;
}

bool GambleMenu::loadFishDisplayProfile()
{
    const std::optional<INIReader> profile = readGambleProfile(
        FishDisplayProfile::kPath, FishDisplayProfile::kDesignWidth, FishDisplayProfile::kDesignHeight);
    if (!profile)
        return false;
    const FishDisplayProfile read = FishDisplayProfile::read(*profile);

    bool complete = true;
    for (std::size_t i = 0; i < fishPictures.size(); ++i) {
        fishPictures[i] = loadProfileImage(engine, read.pictures[i]);
        complete = complete && fishPictures[i] != nullptr;
    }
    for (std::size_t i = 0; i < fishMovies.size(); ++i) {
        fishMovies[i] = read.movies[i];
        fishMovies[i].image = loadProfileImage(engine, read.movieImages[i]);
        complete = complete && fishMovies[i].image && fishMovies[i].hasValidNumbers();
    }
    // Sounds are optional: a missing one leaves that moment silent.
    for (std::size_t i = 0; i < fishSounds.size(); ++i) {
        if (fishSounds[i] && engine)
            engine->releaseSound(fishSounds[i]);
        fishSounds[i] = nullptr;
        if (!read.sounds[i].empty() && engine)
            fishSounds[i] = engine->loadSound(read.sounds[i], false, true);
    }
    if (!complete) {
        for (Sound*& sound : fishSounds) {
            if (sound && engine)
                engine->releaseSound(sound);
            sound = nullptr;
        }
        return false;
    }

    fishCastButton = addGambleButton("fishCast");
    fishPullButton = addGambleButton("fishPull");
    fishStruggleButton = addGambleButton("fishStruggle");
    fishLiftButton = addGambleButton("fishLift");
    fishLiftButton->setPriority(kFishLiftPriority);
    fishLeaveButton = addGambleButton("fishLeave");
    fishProfileLoaded = true;
    return true;
}
