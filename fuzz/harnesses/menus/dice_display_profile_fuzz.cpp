// fuzz-links: veskara_game
// The dice duel's display profile "ini/ui/dicegame/window.ini" of a
// temporary pack, read as the gamble menu reads it when a duel starts.
// Input: the file's bytes (none: no file).
//
// Whatever the file says: it is taken only when it parses and names the
// 549 x 300 frame; then every key of every field is held as the document
// gives it, and the getters give the field's default or a value that is
// valid for its key: rectangles at least 1 wide and high where the field
// has a size, font sizes between 10 and 2147483647, colours the value or
// the default.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "menus/dialogs/gamble/profiles/DiceDisplayFields.h"
#include "menus/dialogs/gamble/profiles/DiceDisplayProfile.h"
#include "menus/dialogs/gamble/profiles/GambleProfileFile.h"
#include "platform/ini/INIReader.h"
#include "platform/text/StrictIntegers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& profileFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("dice-profile-fuzz") / "assets/pack/ini/ui/dicegame";
        fs::create_directories(folder);
        return folder / "window.ini";
    }();
    return path;
}

bool namesTheFrame(const INIReader& document)
{
    return gambleProfileInt(document, "Window", "Width", 0) == DiceDisplayProfile::kDesignWidth &&
           gambleProfileInt(document, "Window", "Height", 0) == DiceDisplayProfile::kDesignHeight;
}

void requireField(const DiceDisplayProfile& profile, const DiceDisplayField& field)
{
    for (const bool money : {false, true}) {
        const Rect rect = profile.fieldRect(field.name, money);
        if (field.kind == DiceDisplayField::Area)
            FUZZ_REQUIRE(rect.w >= 1 && rect.h >= 1);
    }
    for (const float scale : {1.0f, 0.01f, 1000.0f}) {
        const std::int32_t size = profile.fieldFontSize(field.name, scale);
        FUZZ_REQUIRE(size >= (field.fontSize == 18 ? 13 : 10));
    }
    const std::int32_t gap = profile.fieldInt(field.name, "LineGap", 3);
    FUZZ_REQUIRE(gap >= 0);

    const std::uint32_t colour = profile.fieldColor(field.name);
    if (colour != field.colour) {
        const auto found = profile.values().find(std::string(field.name) + "/Color");
        FUZZ_REQUIRE(found != profile.values().end());
        std::uint64_t parsed = 0;
        FUZZ_REQUIRE(parseUnsignedStrict(found->second, parsed) && parsed == colour);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::asText(data, size));
    std::error_code ignored;
    fs::remove(profileFile(), ignored);
    if (!text.empty())
        FuzzPack::writeFile(profileFile(), text);

    const std::optional<INIReader> read =
        readGambleProfile(DiceDisplayProfile::kPath, DiceDisplayProfile::kDesignWidth, DiceDisplayProfile::kDesignHeight);
    // The file layer hands the text up to its first NUL.
    const INIReader document = INIReader::fromText(text.c_str());
    const bool usable = !text.empty() && text.front() != '\0' && document.parseError() == 0 && namesTheFrame(document);
    FUZZ_REQUIRE(read.has_value() == usable);

    DiceDisplayProfile profile;
    if (read) {
        profile.read(*read);
        std::size_t pictures = 0;
        for (const DiceDisplayField& field : diceDisplayFields()) {
            if (!field.imageKey.empty()) {
                FUZZ_REQUIRE(profile.picturePath(field.name) ==
                             document.getString(field.imageSection, field.imageKey, ""));
                ++pictures;
            }
        }
        FUZZ_REQUIRE(pictures == DiceDisplayProfile::kPictureCount);
        FUZZ_REQUIRE(profile.values().size() == 139);
    }
    for (const DiceDisplayField& field : diceDisplayFields())
        requireField(profile, field);
    requireField(profile, diceDisplayField("NoSuchField"));
    return 0;
}
