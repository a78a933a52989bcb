// fuzz-links: veskara_game
// A character's attribute section: the input is the document whose "Init"
// section a character reads, with a shop list "ini/buy/shop.ini" in a
// private pack. After the read the normalised keys must hold their bounds
// (speeds and radii, patrol points and index, life ratio); writing the
// character twice must give the same document, and the text helpers run
// over the same bytes.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "npc/core/NPC.h"
#include "npc/inifile/NPCIniValues.h"
#include "platform/ini/INIReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

void preparePack()
{
    static const bool made = [] {
        const std::filesystem::path folder = FuzzPack::root("npc-section-fuzz") / "assets/pack/ini/buy";
        std::filesystem::create_directories(folder);
        FuzzPack::writeFile(folder / "shop.ini", "[Header]\r\nCount=1\r\n[1]\r\nIniFile=a.ini\r\n");
        return true;
    }();
    (void)made;
}

void checkBounds(const NPC& npc)
{
    FUZZ_REQUIRE(npc.WalkSpeed >= 1 && npc.AttackSpeed >= 1 && npc.Idle >= 0 && npc.HurtPlayerRadius >= 0);
    FUZZ_REQUIRE(npc.DialogRadius != 0 && npc.VisionRadius != 0 && npc.AttackRadius != 0);
    FUZZ_REQUIRE(npc.TimerScriptInterval > 0);
    FUZZ_REQUIRE(npc.fixedPosPoints.size() != 1);
    FUZZ_REQUIRE(npc.CurrentFixedPosIndex == 0
                 || static_cast<std::uint64_t>(npc.CurrentFixedPosIndex) < npc.fixedPosPoints.size());
    FUZZ_REQUIRE(npc.lifeRatio >= 0.0f && npc.lifeRatio <= 1.0f);
    FUZZ_REQUIRE(npc.GameElement::actionDuration <= 600000 || !npc.isInDeathAction());
}

void runHelpers(std::string_view text)
{
    (void)NPCIni::secondsTextToMilliseconds(text);
    std::vector<std::string> candidates;
    NPCIni::addSignalImageCandidates(candidates, text);
    FUZZ_REQUIRE(candidates.size() <= 4);
    std::int32_t value = 0;
    for (std::size_t pos = 0; pos < 24; pos += 7)
        (void)NPCIni::parseHexInt32LE(text, pos, value);
    NPC npc;
    NPCIni::parseFixedPos(npc, text);
    FUZZ_REQUIRE(npc.fixedPosPoints.size() != 1 && npc.fixedPosPoints.size() <= text.size() / 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The character files the program reads are capped at 1 MiB.
    if (size > 1024 * 1024)
        return -1;
    preparePack();
    const std::string_view text = Fuzz::asText(data, size);
    const std::string bytes(text.substr(0, text.find('\0')));
    INIReader document = INIReader::fromText(bytes.c_str());

    auto npc = std::make_shared<NPC>();
    npc->loadFromIni(document, "Init");
    checkBounds(*npc);
    INIReader first;
    npc->saveToIni(first, "Init");
    INIReader second;
    npc->saveToIni(second, "Init");
    FUZZ_REQUIRE(first.toText() == second.toText());

    auto again = std::make_shared<NPC>();
    again->loadFromIni(first, "Init");
    checkBounds(*again);

    runHelpers(text.substr(0, 256));
    return 0;
}
