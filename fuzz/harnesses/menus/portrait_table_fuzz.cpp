// fuzz-links: veskara_game veskara_samplegen
// The talk dialog's portrait table: the input is "ini/ui/dialog/headfile.ini"
// of a temporary pack whose dialog menu holds the two portraits, with one
// portrait sprite in "asf/portrait/" and another one beside that folder.
//
// Whatever the table says: an empty file, or one above the read cap, gives
// no table and no names; otherwise each index names what the parsed text
// says; and a name shown as a portrait loads nothing but the portrait
// folder's own sprite, never the one a way out of the folder would reach.
#include "FuzzPack.h"
#include "FuzzSupport.h"
#include "SampleTalkDialog.h"

#include "menus/dialogs/talk/Dialog.h"
#include "platform/ini/INIReader.h"
#include "ui/components/containers/ImageContainer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The pack, made once: the dialog's menu with its portraits only (no text,
// which needs fonts), the sprite in the folder and the one beside it.
const fs::path& tableFile()
{
    static const fs::path path = [] {
        const fs::path pack = FuzzPack::root("portrait-table-fuzz") / "assets/pack";
        fs::create_directories(pack / "ini/ui/dialog");
        fs::create_directories(pack / "asf/portrait");
        FuzzPack::writeFile(pack / "ini/ui/dialog/dialog.menu.ini",
                            "[menu]\nname=Dialog\n"
                            "[component1]\ntype=ImageContainer\nname=head1\nfile=ini\\ui\\dialog\\head.ini\n"
                            "[component2]\ntype=ImageContainer\nname=head2\nfile=ini\\ui\\dialog\\head.ini\n");
        FuzzPack::writeFile(pack / "ini/ui/dialog/head.ini",
                            "[Init]\nLeft=0\nTop=0\nWidth=64\nHeight=80\nCropContent=1\n");
        for (const SampleGen::SampleFile& file : SampleGen::sampleTalkDialogFiles()) {
            const std::string bytes(file.bytes.begin(), file.bytes.end());
            if (file.path == std::string("asf/portrait/") + SampleGen::kSamplePortrait1)
                FuzzPack::writeFile(pack / file.path, bytes);
            else if (file.path == std::string("asf/portrait/") + SampleGen::kSamplePortrait2)
                FuzzPack::writeFile(pack / "asf" / SampleGen::kSamplePortrait2, bytes);
        }
        return pack / "ini/ui/dialog/headfile.ini";
    }();
    return path;
}

Dialog& dialog()
{
    static const std::shared_ptr<Dialog> made = [] {
        tableFile();
        return Dialog::createDefault();
    }();
    return *made;
}

// Only the folder's own sprite may load: its colour, never the other's.
void requireOnlyTheFolderSprite(const ImageContainer* portrait)
{
    FUZZ_REQUIRE(portrait != nullptr);
    if (!portrait->image)
        return;
    FUZZ_REQUIRE(!portrait->image->frames.empty());
    const IMPFrame& frame = portrait->image->frames.front();
    const auto centre = static_cast<std::size_t>(frame.height / 2) * static_cast<std::size_t>(frame.width) +
                        static_cast<std::size_t>(frame.width / 2);
    FUZZ_REQUIRE(centre < frame.pixels.size());
    FUZZ_REQUIRE((frame.pixels[centre] & 0xFFFFFFu) == SampleGen::kSamplePortrait1Colour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::asText(data, size));
    FuzzPack::writeFile(tableFile(), text);
    Dialog& subject = dialog();
    subject.loadPortraitTable();

    if (size == 0 || size > static_cast<std::size_t>(Dialog::kPortraitTableReadLimit)) {
        FUZZ_REQUIRE(subject.portraitTable == nullptr);
        for (std::int32_t index = -1; index < 10; ++index)
            FUZZ_REQUIRE(subject.portraitFileName(index).empty());
        return 0;
    }
    FUZZ_REQUIRE(subject.portraitTable != nullptr);
    const INIReader expected = INIReader::fromText(text.c_str());
    for (std::int32_t index = -1; index < 10; ++index)
        FUZZ_REQUIRE(subject.portraitFileName(index) == expected.getString("PORTRAIT", std::to_string(index), ""));

    std::size_t shown = 0;
    for (const std::string& key : expected.getKeys("PORTRAIT")) {
        if (++shown > 16)
            break;
        const std::string name = expected.getString("PORTRAIT", key, "");
        subject.setPortrait(name);
        FUZZ_REQUIRE(subject.leftPortraitFile == name && subject.rightPortraitFile.empty());
        requireOnlyTheFolderSprite(subject.leftPortrait.get());
        FUZZ_REQUIRE(!subject.rightPortrait->image);
        subject.setRightPortrait(name);
        FUZZ_REQUIRE(subject.rightPortraitFile == name && subject.leftPortraitFile.empty());
        requireOnlyTheFolderSprite(subject.rightPortrait.get());
        FUZZ_REQUIRE(!subject.leftPortrait->image);
    }
    return 0;
}
