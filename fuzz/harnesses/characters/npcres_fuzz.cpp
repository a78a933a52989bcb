// fuzz-links: veskara_game
// Character resource files as a character reads them: the input is both
// "ini/npcres/f.ini" and "ini/npc/g.ini" of a temporary pack. Reading "f.ini"
// must take any non-empty file and fill the records with what the parsed
// document names, keeping the special attack record; reading "g.ini" (found
// only beside the character files) must succeed exactly when
// isNpcResourceIni accepts the document. No world: no sprites are held.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "npc/core/NPC.h"
#include "npc/resources/NpcResourceFile.h"
#include "platform/ini/INIReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& packFolder()
{
    static const fs::path folder = [] {
        const fs::path pack = FuzzPack::root("npcres-fuzz") / "assets/pack";
        fs::create_directories(pack / "ini/npcres");
        fs::create_directories(pack / "ini/npc");
        return pack;
    }();
    return folder;
}

// The names the document gives a record's section.
bool recordMatches(const NPCActionResource& record, const INIReader& document, std::string_view section)
{
    return record.imageFile == document.getString(section, "Image", "")
           && record.shadeFile == document.getString(section, "Shade", "")
           && record.soundFile == document.getString(section, "Sound", "") && !record.image && !record.shadow;
}

void checkRecords(const NPC& npc, const INIReader& document)
{
    for (const NpcResourceSection& section : npcResourceSections()) {
        bool overridden = false;
        for (const NpcResourceSection& fight : npcResourceFightSections())
            if (fight.index == section.index && hasActionResourceKey(document, fight.name)) {
                FUZZ_REQUIRE(recordMatches(npc.actionResources[fight.index], document, fight.name));
                overridden = true;
            }
        if (!overridden)
            FUZZ_REQUIRE(recordMatches(npc.actionResources[section.index], document, section.name));
    }
    FUZZ_REQUIRE(npc.actionResources[ActionResourceIndex::Special].imageFile.empty());
    FUZZ_REQUIRE(npc.actionResources[ActionResourceIndex::SpecialAttack].imageFile == "kept.asf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before parsing them.
    if (size > static_cast<std::size_t>(kNpcResourceFileLimit))
        return -1;
    const std::string_view text = Fuzz::asText(data, size);
    FuzzPack::writeFile(packFolder() / "ini/npcres/f.ini", text);
    FuzzPack::writeFile(packFolder() / "ini/npc/g.ini", text);

    // What the file layer hands over is parsed up to its first NUL byte.
    const std::string bytes(text.substr(0, text.find('\0')));
    const INIReader document = INIReader::fromText(bytes.c_str());

    auto npc = std::make_shared<NPC>();
    npc->actionResources[ActionResourceIndex::SpecialAttack].imageFile = "kept.asf";
    const bool taken = npc->loadNpcResourceFile("f.ini");
    FUZZ_REQUIRE(taken == (size > 0));
    if (taken)
        checkRecords(*npc, document);

    const bool accepted = npc->loadNpcResourceFile("g.ini");
    FUZZ_REQUIRE(accepted == (size > 0 && isNpcResourceIni(document)));
    if (accepted)
        checkRecords(*npc, document);
    return 0;
}
