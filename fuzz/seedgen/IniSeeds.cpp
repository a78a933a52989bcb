// Seeds of the INI readers: the sample collection's texts, a manifest that
// gives every key the profile parser reads (each mode by each of its names),
// the corners of the INI dialect, and small collections for the catalog.
#include "Seeds.h"

#include "SampleCollection.h"
#include "resources/profile/GameProfile.h"

#include <span>

namespace FuzzSeeds {

namespace {

// Line ends, comments, separators, a byte-order mark, a long section name,
// colours, floats and integers in the forms the typed getters read.
const char* const kDialectText =
    "\xEF\xBB\xBF; comment\r\n"
    "# comment\n"
    "// comment\n"
    "top=before any section\n"
    "[Section]\n"
    "Key = value ; trailing comment\n"
    "colon: separated;not a comment\n"
    "colour=255,128,0,64\n"
    "single=0x80FF00\n"
    "float=-1.5e3\n"
    "hex=0x7fffffffffffffff\n"
    "octal=0777\n"
    "big=18446744073709551616\n"
    "yes=On\n"
    "empty=\n"
    "=no key\n"
    "bad line\n"
    "[  spaced name  ]\r"
    "KEY=Case\r\n"
    "[unclosed\n"
    "[section]\n"
    "key=again\n";

// Picks a name by position and wraps round at the end of the table: with two names, pick 3 takes 3
// % 2 = 1, the second one. The table must not be empty, since the modulo would then divide by
// zero.
std::string modeLines(const char* key, std::span<const ModeName> names, std::size_t pick)
{
    return std::string(key) + "=" + names[pick % names.size()].name + "\n";
}

// A manifest that sets every key, choosing the `pick`-th name of each mode.
std::string fullManifest(std::size_t pick)
{
    // The manifest is one running text, so a key belongs to the section heading appended last
    // before it. The blanks around some values are deliberate input and must survive any
    // reformatting.
    std::string text = "[Game]\nId=full-pack\nName=Full\nInstallDirectory= full \nAuthor=A\nVersion=2.1.0-rc.1\n"
                       "Type=2\nUseWav=yes\n"
                       "[Experience]\n";
    // These three lines land in [Experience] because the string above ends with that heading.
    // Moving a modeLines call past the next heading would put its key into another section.
    text += modeLines("DefeatedNpcExperienceMode", defeatedNpcExperienceModeNames(), pick);
    text += modeLines("LevelUpThresholdMode", levelUpThresholdModeNames(), pick);
    text += modeLines("SupportMagicExperienceMode", supportMagicExperienceModeNames(), pick);
    text += "[OpeningGrowth]\nPlayerIndex=1\nLevel=5\nLevelFile=ini\\level.ini\n"
            "[Gameplay]\nPartnerFollowRadius=2\nPartnerFollowRunRadius=6\nRunSpeedPixelsPerSecond=+240.0\n"
            "[Combat]\n";
    // [Combat] is opened at the end of the previous string, so the mode lines that follow fall
    // under it.
    text += modeLines("MagicTimingMode", magicTimingModeNames(), pick);
    text += modeLines("DamageProfile", damageProfileNames(), pick);
    text += modeLines("MagicEffectCalculationMode", magicEffectCalculationModeNames(), pick);
    // The ratios come in three shapes: plain 1/2, 3 / 4 with blanks around its parts, and 5/4,
    // which is greater than one. The string ends by opening [Script] for the five modes below.
    text += "MinimumMagicDamage=0\nAttackReleaseFrameRatio=1/2\nSpecialAttackReleaseFrameRatio= 3 / 4 \n"
            "MagicReleaseFrameRatio=5/4\n"
            "[Script]\nPlayerName=Hero\n";
    text += modeLines("MoveScreenProfile", moveScreenProfileNames(), pick);
    text += modeLines("NpcActionProfile", npcActionProfileNames(), pick);
    text += modeLines("NpcRuntimeProfile", npcRuntimeProfileNames(), pick);
    text += modeLines("SpecialActionMode", specialActionModeNames(), pick);
    text += modeLines("AddLifeMode", addLifeModeNames(), pick);
    // The lists carry their own corners: RandomEffects has an empty entry between two commas, and
    // DependencyId repeats one id in another case with blanks around it.
    text += "[LevelUp]\nMessage={name} grew\nEffectMode=Replace\nRandomEffects=a, b,,c\nMaleEffect=m\n"
            "FemaleEffect=f\n"
            "[Resource]\nDependencyId=base, Base ,other\nResourceOnly=no\nTextEncodingConverted=1\n"
            "[UI]\nBaseId=base\nProfile= Tolm \nPreferLocal=off\n"
            "[Features]\nEquipmentSexRestriction=true\nSharePartnerDrugEffects=0\n"
            "[Save]\nNamespace=Full/Saves\nMinimumCompatibleResourceVersion=1.2\n"
            "[Release]\nDate=2024-02-29\nMinimumEngineVersion=1.2.7\nCover=cover.png\nDescriptionFile=readme.txt\n"
            "InstalledArtifactCrc32=0a1b2c3d\nInstalledIncrementalArtifactCrc32=\nInstalledIncrementalChainCrc32s=1,2\n"
            "[Startup]\nVideos=a.mp4, b.mp4\n"
            "[Title]\nMenu=ini\\ui\\title.ini\nNewYearMenu=ini\\ui\\newyear.ini\nMusic=t.ogg\nTeamVideo=team.mp4\n"
            "[Team]\nInfoFile=team.txt\n"
            "[NewGame]\nScript=new.lua\n";
    return text;
}

// The extra text follows straight after the Id line, still inside [Game]. An extra that starts
// with "Type=1" therefore sets a [Game] key, while one that starts with "[Resource]" opens a new
// section at once.
std::string manifest(const std::string& id, const std::string& extra)
{
    return "[Game]\nId=" + id + "\n" + extra;
}

// Joins the strings into one seed with a ==next== line between them. An empty string after a
// non-empty one keeps its place: "A", "", "B" gives two separator lines in a row, so the order of
// the arguments carries meaning.
std::string collection(std::initializer_list<std::string> files)
{
    std::string text;
    for (const std::string& file : files) {
        if (!text.empty())
            text += "\n==next==\n";
        text += file;
    }
    return text;
}

// In each list below, the strings from the third on open with a name line, and what follows it is
// the manifest. "common" and "shared" have the name line alone, with no manifest after it.
void addCatalogSeeds(Corpora& corpora)
{
    corpora.addText("catalog", "sample",
                    collection({SampleGen::resourcesIniText(), "", "sample\n" + SampleGen::sampleGameProfileText(),
                                "common\n"}));
    // A dependency chain with UI inheritance, a shared id and a common path.
    corpora.addText(
        "catalog", "dependencies",
        collection({"[Collection]\nCommonPath=Shared\nUpdateSourceUrl=https://u\n",
                    manifest("root", "Type=1\n[UI]\nProfile=lorun\n"),
                    "child\n" + manifest("Child", "[Resource]\nDependencyId=base,root\n[UI]\nBaseId=base\n"),
                    "base\n" + manifest("base", "Type=0\n[Resource]\nResourceOnly=true\n[LevelUp]\nEffectMode=Append\n"
                                                "RandomEffects=x,y\n"),
                    "twin\n" + manifest("BASE", "[Save]\nNamespace=base\n"), "shared\n"}));
    // Writable packs beside the collection, one replacing its namesake.
    corpora.addText("catalog", "supplemental",
                    collection({"", "", "alpha\n" + manifest("alpha", "Type=0\n"),
                                "+alpha!\n" + manifest("alpha", "Type=0\n[Game]\nName=Newer\n"),
                                "+beta\n" + manifest("beta", "[Resource]\nDependencyId=alpha\n"),
                                "+..\n" + manifest("escape", "")}));
    // Two faults in one seed: a common path that climbs out through "..", and two packs that name
    // each other both as dependency and as UI base, so following either link runs a, b, a without
    // end.
    corpora.addText("catalog", "bad-common-path",
                    collection({"[Collection]\nCommonPath=../outside\n", "", "loop\n" +
                                manifest("a", "[Resource]\nDependencyId=b\n[UI]\nBaseId=b\n"),
                                "other\n" + manifest("b", "[Resource]\nDependencyId=a\n[UI]\nBaseId=a\n")}));
    corpora.add("catalog", "nul-lines",
                [] {
                    using namespace std::string_literals;
                    // The s suffix takes each literal's full length. Without it the std::string
                    // would be built from a char pointer and stop at the first NUL, leaving the
                    // first entry as "CommonPath=c" with the "x" and the line end lost.
                    const std::string text = collection({"[Collection]\nCommonPath=c\0x\n"s, "[Ga\0me]\nId=r\n"s,
                                                         "p\n[Game]\nId=p\0\n"s});
                    // Copied by iterator range, so the NUL bytes reach the seed as ordinary data.
                    return Bytes(text.begin(), text.end());
                }());
}

}  // namespace

// The sample profile text goes into two corpora, "ini" and "profile", and the dialect text only
// into "ini".
void addIniSeeds(Corpora& corpora)
{
    corpora.addText("ini", "resources.ini", SampleGen::resourcesIniText());
    corpora.addText("ini", "version.ini", SampleGen::commonVersionIniText());
    corpora.addText("ini", "game_profile.ini", SampleGen::sampleGameProfileText());
    corpora.addText("ini", "dialect.ini", kDialectText);

    corpora.addText("profile", "sample.ini", SampleGen::sampleGameProfileText());
    // Four passes give every name of a mode table that has up to four entries; shorter tables wrap
    // and repeat names. A table that grows to five names needs a higher bound here, or its last
    // name is never seeded.
    for (std::size_t pick = 0; pick < 4; ++pick)
        corpora.addText("profile", "every-key-" + std::to_string(pick) + ".ini", fullManifest(pick));
    // MinimumMagicDamage holds a letter here, where the full manifest gives it 0, so this seed
    // pairs the fixed id with a value that is not a number.
    corpora.addText("profile", "known-pack.ini", manifest("orlenby_1_022", "Type=7\n[Combat]\nMinimumMagicDamage=x\n"));

    addCatalogSeeds(corpora);
}

}  // namespace FuzzSeeds
