/*
 * Generates a sample asset collection on disk, either with one game pack or with a second pack
 * derived from the first. writeSampleCollection gathers texts and byte vectors from the family
 * functions and passes them to writeText, which creates folders as needed and replaces existing
 * files. writeTwoPackSampleCollection runs that first, copies the finished sample folder and then
 * overwrites the manifest, description and cover in the copy. The first failure ends the run and
 * is returned as a Result; files written before it stay on disk.
 */
#include "SampleCollection.h"

#include "SampleAudio.h"
#include "SampleCharacters.h"
#include "SampleChooseMenu.h"
#include "SampleControllerHelp.h"
#include "SampleDrops.h"
#include "SampleEquipMenu.h"
#include "SampleGamble.h"
#include "SampleGoods.h"
#include "SampleHoldMagic.h"
#include "SampleMagic.h"
#include "SampleMagicExp.h"
#include "SampleMagicMenu.h"
#include "SampleMagicSprites.h"
#include "SampleMemoMenu.h"
#include "SamplePracticeMenu.h"
#include "SampleTitleTeam.h"
#include "SampleBuySellMenu.h"
#include "SampleGoodsMenu.h"
#include "SampleMessageBox.h"
#include "SamplePlayerLevels.h"
#include "SamplePlayerSave.h"
#include "SampleRegionMagic.h"
#include "SampleResourceSelectImages.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleNpcRes.h"
#include "SampleObjects.h"
#include "SamplePaper.h"
#include "SamplePartners.h"
#include "SampleSaveLoad.h"
#include "SampleSaves.h"
#include "SampleScripts.h"
#include "SampleSkillProgress.h"
#include "SampleSkillTree.h"
#include "SampleSprites.h"
#include "SampleStateMenu.h"
#include "SampleSteal.h"
#include "SampleSystemMenu.h"
#include "SampleVillagers.h"
#include "SampleBandit.h"
#include "SampleGuard.h"
#include "SampleTalkDialog.h"
#include "SampleTalkTexts.h"
#include "SampleNotices.h"
#include "SampleMapWindow.h"
#include "SampleNpcInfo.h"
#include "SamplePartnerHeads.h"
#include "SampleTimer.h"
#include "SampleTitle.h"
#include "SampleTopBar.h"
#include "SampleToolTip.h"
#include "SampleBottomBar.h"
#include "SampleTouchControls.h"
#include "SampleYesNo.h"
#include "SampleMoreSettings.h"
#include "SampleOption.h"
#include "SampleEntityEdits.h"
#include "SampleScout.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace SampleGen {

// CommonPath names the folder into which writeSampleCollection puts version.ini, so the two have
// to change together.
std::string resourcesIniText()
{
    // No update addresses: the sample collection never goes online.
    return "[Collection]\r\n"
           "CommonPath=common\r\n"
           "UpdateSourceUrl=\r\n"
           "ResourceCatalogUrl=\r\n"
           "ApplicationCatalogUrl=\r\n";
}

std::string commonVersionIniText()
{
    return "[Common]\r\n"
           "Version=1.0.0\r\n";
}

// The manifest of the sample pack. duelGameProfileText searches this text for exact lines, among
// them Id, Name, Version and Namespace, so a change to their wording or line ends here must be
// repeated there. The cover and description entries use the same constants as the code that writes
// those files.
std::string sampleGameProfileText()
{
    // Covers the main manifest sections; later tools add the files it names.
    return std::string("[Game]\r\n") +
           "Id=" + kSamplePackId + "\r\n" +
           "Name=" + kSamplePackName + "\r\n" +
           "Author=Veskara\r\n"
           "Version=1.0.0\r\n"
           "Type=1\r\n"
           "\r\n"
           "[Save]\r\n"
           "Namespace=veskara-sample\r\n"
           "MinimumCompatibleResourceVersion=1.0.0\r\n"
           "\r\n"
           "[Title]\r\n"
           "Menu=ini\\ui\\title\\title.menu.ini\r\n"
           "Music=title.ogg\r\n"
           "TeamVideo=\r\n"
           "\r\n"
           "[Team]\r\n"
           "InfoFile=" + kSampleTeamInfoFile + "\r\n"
           "\r\n"
           "[NewGame]\r\n"
           "Script=newgame.lua\r\n"
           "\r\n"
           "[Startup]\r\n"
           "Videos=\r\n"
           "\r\n"
           "[UI]\r\n"
           "PreferLocal=true\r\n"
           "\r\n"
           "[Resource]\r\n"
           "ResourceOnly=false\r\n"
           "\r\n"
           "[Release]\r\n"
           "Date=2026-12-14\r\n"
           "MinimumEngineVersion=0.1.0\r\n"
           "Cover=" + kSampleCoverPath + "\r\n"
           "DescriptionFile=" + kSampleDescriptionPath + "\r\n"
           "\r\n"
           "[Features]\r\n"
           "TopButtonsLayout=true\r\n"
           "PartnerHeadMenu=true\r\n"
           "\r\n"
           "[Combat]\r\n"
           "DamageProfile=shared\r\n"
           "AttackReleaseFrameRatio=2/3\r\n"
           "\r\n"
           "[Script]\r\n"
           "NpcActionProfile=tolm\r\n"
           "PlayerName=" + kSamplePlayerName + "\r\n";
}

namespace {

// Writes the string's bytes unchanged, so it serves for pictures and sounds as well as for text:
// the length comes from size(), and embedded NULs do not end the output.
Result writeText(const fs::path& file, const std::string& text)
{
    std::error_code ec;
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return {false, "cannot create " + file.parent_path().string() + ": " + ec.message()};
    // Binary mode keeps the "\r\n" line ends as they are; in text mode Windows would turn each
    // "\n" into another "\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // One check covers open, write and close. A failed open sets the stream's fail state and makes
    // the later write do nothing, and close flushes the buffer, so an error that shows up only
    // then, such as a full disk, is still caught.
    if (!out)
        return {false, "cannot write " + file.string()};
    return {true, {}};
}

}  // namespace

// Derives the second manifest from the first by replacing single lines, so every other setting
// stays equal in both packs.
std::string duelGameProfileText()
{
    std::string text = sampleGameProfileText();
    // Replaces only the first match and silently does nothing when there is none. A line reworded
    // in sampleGameProfileText would therefore leave the sample's value in the duel manifest
    // without an error.
    const auto swap = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    swap(std::string("Id=") + kSamplePackId + "\r\n", std::string("Id=") + kDuelPackId + "\r\n");
    swap(std::string("Name=") + kSamplePackName + "\r\n", std::string("Name=") + kDuelPackName + "\r\n");
    // The following "Type" ties the match to the [Game] section, since "Version=1.0.0" is also the
    // end of the MinimumCompatibleResourceVersion line.
    swap("Version=1.0.0\r\nType", "Version=0.9.0\r\nType");
    // A pack older than its own save minimum could start no game.
    swap("MinimumCompatibleResourceVersion=1.0.0\r\n", "MinimumCompatibleResourceVersion=0.9.0\r\n");
    // A separate save namespace, equal to the pack's id, keeps the duel manifest from naming the
    // sample's.
    swap("Namespace=veskara-sample\r\n", std::string("Namespace=") + kDuelPackId + "\r\n");
    return text;
}

namespace {

// The name as a heading, an empty line and one sentence that both packs share.
std::string sampleDescriptionText(const std::string& name)
{
    return name + "\n\n一个由 Veskara 生成的示例游戏：标题、地图、对话与战斗各有一例。\n";
}

// Draws a square in one colour with a one-pixel frame. `colour` holds only the lower 24 bits; the
// top byte is set to 0xFF here. In the loop, i = 5 sets the pixels 5 (top), 997 (bottom), 160
// (left) and 191 (right); the corners are simply set twice.
std::vector<std::uint8_t> sampleCoverPng(std::uint32_t colour)
{
    constexpr int kSide = 32;
    std::vector<std::uint32_t> pixels(std::size_t(kSide) * kSide, 0xFF000000u | colour);
    // A lighter frame, so the cover shows its edges on a dark panel.
    for (int i = 0; i < kSide; ++i)
        for (const std::size_t at : {std::size_t(i), std::size_t(kSide * (kSide - 1) + i), std::size_t(i * kSide),
                                     std::size_t(i * kSide + kSide - 1)})
            pixels[at] = 0xFFE0C080u;
    return encodeSamplePng(kSide, kSide, pixels);
}

}  // namespace

Result writeTwoPackSampleCollection(const fs::path& root, const fs::path& fontFile)
{
    // The sample pack must be complete before it is copied, because the duel pack takes all its
    // content from that folder.
    if (Result r = writeSampleCollection(root, fontFile); !r.ok)
        return r;
    std::error_code ec;
    const fs::path duel = root / kDuelPackFolder;
    // An earlier duel folder has to go first: a recursive copy without an overwrite option reports
    // an error for files that already exist.
    fs::remove_all(duel, ec);
    fs::copy(root / kSamplePackFolder, duel, fs::copy_options::recursive, ec);
    if (ec)
        return {false, "cannot copy the sample pack to " + duel.string() + ": " + ec.message()};
    // The three files that set the packs apart are written after the copy, since they replace the
    // sample's versions that came with it.
    if (Result r = writeText(duel / "game_profile.ini", duelGameProfileText()); !r.ok)
        return r;
    if (Result r = writeText(duel / kSampleDescriptionPath, sampleDescriptionText(kDuelPackName)); !r.ok)
        return r;
    const std::vector<std::uint8_t> cover = sampleCoverPng(0x6A2A2Au);
    return writeText(duel / kSampleCoverPath, std::string(cover.begin(), cover.end()));
}

Result writeSampleCollection(const fs::path& root, const fs::path& fontFile)
{
    // Both texts are built when the array is initialised, before the first file is written. These
    // paths are relative to the collection's root, not to the pack.
    const struct {
        const char* path;
        std::string text;
    } files[] = {
        {"resources.ini", resourcesIniText()},
        {"common/version.ini", commonVersionIniText()},
    };
    for (const auto& f : files) {
        Result r = writeText(root / f.path, f.text);
        if (!r.ok)
            return r;
    }
    Result pack = writeText(root / kSamplePackFolder / "game_profile.ini", sampleGameProfileText());
    if (!pack.ok)
        return pack;
    // Receives the pack's folder and does its own writing; only its Result is passed on here.
    if (Result save = writeSampleBaseSave(root / kSamplePackFolder); !save.ok)
        return save;
    // The pack's binary and generated files, family by family.
    using FileFamily = std::vector<SampleFile> (*)();
    // Each entry is a function without parameters that returns files with paths relative to the
    // pack. A new family of this kind needs only its name in this list. They are written in list
    // order, and as writeText truncates, a later family would replace an earlier file of the same
    // path.
    const FileFamily families[] = {
        sampleSprites,          sampleAudioFiles,      sampleTouchControlFiles, sampleChooseMenuFiles,
        sampleTimerFiles,       sampleMessageBoxFiles, sampleSaveLoadFiles,     sampleNoticeFiles,
        samplePaperFiles,       sampleMapFiles,        sampleControllerHelpFiles, sampleGrottoMapFiles,
        sampleMapListFiles,     sampleGoodsMenuFiles,  sampleEquipMenuFiles,
        sampleGambleFiles,      sampleBuySellMenuFiles, sampleMagicMenuFiles, sampleToolTipFiles,
        sampleBottomBarFiles,
        sampleYesNoFiles,
        sampleOptionFiles,
        sampleMoreSettingsFiles,
        sampleOptionMoreSettingsEntry,
        sampleSystemMenuFiles,
        sampleEntityEditFiles,
        sampleTitleFiles,
        sampleTitleTeamFiles,
        sampleGuardFiles,
        sampleScoutFiles,
        sampleMagicSpriteFiles,
        sampleObjectFiles,
        sampleDropFiles,
        sampleStateMenuFiles,
        sampleMemoMenuFiles,
        samplePracticeMenuFiles,
        sampleTopBarFiles,
        samplePartnerHeadFiles,
        sampleMapWindowFiles,
        sampleNpcInfoFiles,
    };
    // Each family is called only when its turn comes, so its bytes are released before the next
    // one is generated.
    for (const FileFamily family : families)
        for (const SampleFile& file : family())
            if (Result r = writeText(root / kSamplePackFolder / file.path, {file.bytes.begin(), file.bytes.end()}); !r.ok)
                return r;
    if (Result r = writeText(root / kSamplePackFolder / kSampleTalkIndexPath, sampleTalkIndexText()); !r.ok)
        return r;
    // The string is built from the iterator range, which keeps the exact byte count.
    for (const SampleFile& file : sampleTalkDialogFiles()) {
        const std::string bytes(file.bytes.begin(), file.bytes.end());
        if (Result r = writeText(root / kSamplePackFolder / file.path, bytes); !r.ok)
            return r;
    }

    if (Result r = writeText(root / kSamplePackFolder / "ini/other/skilltree.json", sampleSkillTreeText()); !r.ok)
        return r;
    // From here on the families return SampleTextFile, whose content is already a string and goes
    // to writeText without conversion. They cannot join the list above because its function type
    // returns SampleFile.
    for (const SampleTextFile& file : sampleGoodsFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleMagicFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleRegionMagicFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleHoldMagicFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleSkillProgressFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleNpcResFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleCharacterFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : samplePartnerFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleScriptFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleStealFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleVillagerFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    for (const SampleTextFile& file : sampleBanditFiles())
        if (Result r = writeText(root / kSamplePackFolder / file.path, file.text); !r.ok)
            return r;
    if (Result r = writeText(root / kSamplePackFolder / kSampleMagicExpPath, sampleMagicExpText()); !r.ok)
        return r;
    if (Result r = writeText(root / kSamplePackFolder / kSamplePlayerLevelsPath, samplePlayerLevelsText()); !r.ok)
        return r;
    if (Result r = writeText(root / kSamplePackFolder / kSamplePlayerSavePath, samplePlayerSaveText()); !r.ok)
        return r;
    // Written to the path that the manifest's DescriptionFile entry names; the cover below matches
    // its Cover entry in the same way.
    if (Result r = writeText(root / kSamplePackFolder / kSampleDescriptionPath, sampleDescriptionText(kSamplePackName));
        !r.ok)
        return r;
    const std::vector<std::uint8_t> cover = sampleCoverPng(0x2A3A6Au);
    if (Result r = writeText(root / kSamplePackFolder / kSampleCoverPath, std::string(cover.begin(), cover.end()));
        !r.ok)
        return r;

    // These paths start at the collection's root, unlike those of the families above, because the
    // selection scene's pictures lie outside the pack.
    for (const SampleFile& file : sampleResourceSelectImageFiles())
        if (Result r = writeText(root / file.path, {file.bytes.begin(), file.bytes.end()}); !r.ok)
            return r;

    // Copied last, so a missing font file is reported only after everything else has been written.
    std::error_code ec;
    const fs::path fontTarget = root / "engine/font/font.ttf";
    fs::create_directories(fontTarget.parent_path(), ec);
    // Skipped when the folder could not be created, which keeps that first error in `ec`. The
    // message below then stands for either failure.
    if (!ec)
        fs::copy_file(fontFile, fontTarget, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return {false, "cannot copy the font " + fontFile.string() + ": " + ec.message()};
    return {true, {}};
}

}  // namespace SampleGen
