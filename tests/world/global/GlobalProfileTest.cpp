// Global's profile half: the copied rule values, the UI profile presets, the
// [Features] section, the integrated-layout rule, the varneo theme and the
// save list's autosave switch.
#include "global/GlobalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WorldTest::GlobalFixture;

// Hands GameProfile objects, filled in directly or parsed from manifest text, to
// Global::applyGameProfile and checks the flags, values and log output that result. The layers
// have a fixed precedence: a UI preset gives way to the manifest's features, and an active varneo
// theme overrides those. Dependent layout flags are then expected to agree with the integrated
// layout. Several tests apply profiles repeatedly to one Global, since a new profile must replace
// what the last one set. Theme and autosave results also depend on pack files and the varneoUi
// setting, which must be in place before the call.
class GlobalProfileTest : public GlobalFixture {};

// The member pointer lets one loop read different flags of a Global, while the name makes a failed
// comparison readable.
struct NamedFlag {
    const char* name;
    bool Global::*flag;
};

// The flags a UI profile preset decides.
const NamedFlag presetFlags[] = {
    {"TopButtonsLayout", &Global::topButtonsLayout},
    {"ExtendedInventoryLayout", &Global::extendedInventoryLayout},
    {"StateEquipIntegratedLayout", &Global::stateEquipIntegratedLayout},
    {"HideRightMenusWithIntegratedEquip", &Global::hideRightMenusWithIntegratedEquip},
    {"PracticeMenuDisabled", &Global::practiceMenuDisabled},
    {"MagicButtonOpensIntegratedEquip", &Global::magicButtonOpensIntegratedEquip},
    {"EquipPlayerNameImages", &Global::equipPlayerNameImages},
    {"CharacterPanelImages", &Global::characterPanelImages},
    {"PartnerHeadMenu", &Global::partnerHeadMenu},
    {"LargeMenuImages", &Global::largeMenuImages},
};

// Names come out in the order of presetFlags. The expected lists are compared element by element,
// so they have to follow that order too.
std::vector<std::string> presetFlagsSet(const Global& global)
{
    std::vector<std::string> set;
    for (const NamedFlag& named : presetFlags) {
        if (global.*named.flag)
            set.emplace_back(named.name);
    }
    return set;
}

TEST_F(GlobalProfileTest, UiProfilePresetsSetTheirFlagsAndStyles)
{
    struct Case {
        const char* profile;
        std::vector<std::string> flags;
        std::int32_t style;
    };
    // The spelling LORUN shows that letter case does not matter. Vesk2 is a known profile that
    // sets none of these flags, so it must not be logged as unknown.
    const Case cases[] = {
        {"LORUN",
         {"TopButtonsLayout", "ExtendedInventoryLayout", "StateEquipIntegratedLayout",
          "HideRightMenusWithIntegratedEquip", "PracticeMenuDisabled", "MagicButtonOpensIntegratedEquip",
          "EquipPlayerNameImages", "PartnerHeadMenu"},
         2},
        {"tolm",
         {"TopButtonsLayout", "ExtendedInventoryLayout", "CharacterPanelImages", "PartnerHeadMenu",
          "LargeMenuImages"},
         1},
        {"Vesk2", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        GameProfile profile;
        profile.uiProfile = c.profile;
        Global global;
        // A preset replaces what an earlier profile left behind.
        GameProfile lorun;
        lorun.uiProfile = "lorun";
        // Starting from lorun makes leftovers visible: going on to tolm must clear
        // PracticeMenuDisabled, for example, and lower both styles from 2 to 1.
        global.applyGameProfile(lorun);
        // Capturing starts with the second profile, so the empty log speaks for the profile under
        // test.
        const std::string log = capturedLog([&] { global.applyGameProfile(profile); });
        EXPECT_EQ(presetFlagsSet(global), c.flags);
        EXPECT_EQ(global.menuStyle, c.style);
        EXPECT_EQ(global.mapThumbnailStyle, c.style);
        EXPECT_EQ(log, "");
    }
}

TEST_F(GlobalProfileTest, AnUnknownUiProfileLogsAndKeepsTheUniversalLayout)
{
    GameProfile profile;
    profile.uiProfile = "foo";
    Global global;
    const std::string log = capturedLog([&] { global.applyGameProfile(profile); });
    EXPECT_NE(log.find("Global: unknown UI.Profile foo; keeping universal layout defaults\n"), std::string::npos)
        << log;

    // Comparing with a profile that names no UI shows that an unknown name has no effect beyond
    // the log line.
    profile.uiProfile.clear();
    Global universal;
    universal.applyGameProfile(profile);
    EXPECT_TRUE(global == universal);
}

TEST_F(GlobalProfileTest, FeatureNamesMatchInAnyCaseAndUnknownOnesAreLogged)
{
    // The second key has its words swapped and is the one unknown name. The last line shows that
    // yes counts as true.
    const GameProfile profile = profileFrom("[Features]\n"
                                            "TOPBUTTONSLAYOUT=true\n"
                                            "toplayoutbuttons=true\n"
                                            "SharePartnerDrugEffects=true\n"
                                            "EquipmentSexRestriction=false\n"
                                            "MagicTriggerAtAnimationEnd=true\n"
                                            "rainscenetint=yes\n");
    Global global;
    const std::string log = capturedLog([&] { global.applyGameProfile(profile); });
    EXPECT_TRUE(global.topButtonsLayout);
    EXPECT_TRUE(global.rainSceneTint);
    EXPECT_TRUE(global.sharePartnerDrugEffects) << "read through the profile's own getter";
    // A count of one also proves that the features read through the profile's getters are
    // recognised and not reported.
    EXPECT_EQ(occurrences(log, "unknown manifest feature"), 1) << log;
    EXPECT_NE(log.find("Global: unknown manifest feature toplayoutbuttons ignored\n"), std::string::npos) << log;
}

TEST_F(GlobalProfileTest, AFeatureBeatsThePreset)
{
    // The features contradict the preset in both directions: tolm sets LargeMenuImages and leaves
    // PracticeMenuDisabled off.
    const GameProfile profile = profileFrom("[UI]\nProfile=tolm\n"
                                            "[Features]\nLargeMenuImages=false\nPracticeMenuDisabled=true\n"
                                            "FreezeVisualEffect=false\n");
    Global global;
    global.applyGameProfile(profile);
    EXPECT_FALSE(global.largeMenuImages);
    EXPECT_TRUE(global.practiceMenuDisabled);
    EXPECT_TRUE(global.characterPanelImages) << "the rest of the preset stays";
    EXPECT_FALSE(global.freezeVisualEffect);
    // The style still comes from tolm, as switching single flags does not change the preset's
    // numbers.
    EXPECT_EQ(global.menuStyle, 1);
}

TEST_F(GlobalProfileTest, ThePartnerKeysShareOneFlagAndTheSecondWins)
{
    struct Case {
        const char* features;
        bool expected;
    };
    // The first two rows conflict, and EnablePartnerCharacterSystem decides both, even when it
    // says false. Either key is enough when it stands alone.
    const Case cases[] = {
        {"RestorePartnerAttributes=true\nEnablePartnerCharacterSystem=false\n", false},
        {"RestorePartnerAttributes=false\nEnablePartnerCharacterSystem=true\n", true},
        {"RestorePartnerAttributes=true\n", true},
        {"EnablePartnerCharacterSystem=true\n", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        // A new Global for each row keeps the flag of the previous row from hiding a missing
        // assignment.
        Global global;
        global.applyGameProfile(profileFrom(std::string("[Features]\n") + c.features + "x=0\n"));
        EXPECT_EQ(global.restorePartnerAttributes, c.expected);
    }
}

TEST_F(GlobalProfileTest, TheIntegratedLayoutRuleWorksBothWays)
{
    Global global;
    // The contradiction is resolved in favour of the integrated layout: TopButtonsLayout=false is
    // overruled.
    global.applyGameProfile(profileFrom("[Features]\nStateEquipIntegratedLayout=true\nTopButtonsLayout=false\n"
                                        "HideRightMenusWithIntegratedEquip=true\n"));
    EXPECT_TRUE(global.topButtonsLayout) << "the integrated window needs the top buttons";
    EXPECT_TRUE(global.hideRightMenusWithIntegratedEquip);

    // Here the integrated layout is not requested, so the two flags that depend on it are cleared
    // although the manifest asks for them. The previous call had it on, and that must not carry
    // over.
    global.applyGameProfile(profileFrom("[Features]\nHideRightMenusWithIntegratedEquip=true\n"
                                        "MagicButtonOpensIntegratedEquip=true\n"));
    EXPECT_FALSE(global.hideRightMenusWithIntegratedEquip);
    EXPECT_FALSE(global.magicButtonOpensIntegratedEquip);

    // The lorun preset sets both; turning the integrated layout off clears them.
    global.applyGameProfile(profileFrom("[UI]\nProfile=lorun\n[Features]\nStateEquipIntegratedLayout=false\n"));
    EXPECT_FALSE(global.stateEquipIntegratedLayout);
    EXPECT_FALSE(global.hideRightMenusWithIntegratedEquip);
    EXPECT_FALSE(global.magicButtonOpensIntegratedEquip);
    // The rule clears just the dependent flags; this one also comes from lorun and stays.
    EXPECT_TRUE(global.practiceMenuDisabled);
}

TEST_F(GlobalProfileTest, TheVarneoThemeNeedsTheSwitchAndBothFilesAndBeatsTheFeatures)
{
    struct Case {
        bool on;
        bool theme;
        bool panel;
    };
    // The first row meets the three conditions and each later row lacks exactly one, so none of
    // them can be dropped unnoticed.
    const Case cases[] = {
        {true, true, true}, {false, true, true}, {true, false, true}, {true, true, false},
    };
    // The manifest asks for the opposite of what the theme sets on these four flags, so each check
    // below tells which side won.
    const GameProfile profile = profileFrom("[Features]\nTopButtonsLayout=false\nStateEquipIntegratedLayout=false\n"
                                            "CharacterPanelImages=true\nEquipPlayerNameImages=true\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << c.theme << c.panel);
        // A new pack for each row keeps the theme files of an earlier row out of the lookup.
        TestSupport::TempDir pack;
        File::setActivePackRoot(pack.path().string() + "/");
        if (c.theme)
            pack.writeFile("ini/ui/varneo/theme.ini", "[Init]\nName=varneo\n");
        if (c.panel)
            pack.writeFile("asf/ui/varneo/panel.png", "png");
        // The switch is read when the profile is applied, so it must be set first. The fixture's
        // TearDown restores the default settings.
        Config::settings().varneoUi = c.on;

        Global global;
        global.applyGameProfile(profile);
        const bool active = c.on && c.theme && c.panel;
        EXPECT_EQ(global.varneoThemeActive, active);
        EXPECT_EQ(global.topButtonsLayout, active);
        EXPECT_EQ(global.stateEquipIntegratedLayout, active);
        EXPECT_EQ(global.characterPanelImages, !active);
        EXPECT_EQ(global.equipPlayerNameImages, !active);
        // The theme turns the integrated layout on without these two companions, unlike the lorun
        // preset.
        EXPECT_FALSE(global.hideRightMenusWithIntegratedEquip);
        EXPECT_FALSE(global.magicButtonOpensIntegratedEquip);
    }
}

TEST_F(GlobalProfileTest, TheAutosaveSlotComesFromTheThemesListBox)
{
    Global global;
    // Starting from true makes the missing list box visible as a change to false.
    global.automaticSave = true;
    global.applyGameProfile(GameProfile{});
    EXPECT_FALSE(global.automaticSave) << "no list box";

    writePack("ini/ui/saveload/listbox.ini", "[Init]\nAutomaticSave=1\n");
    global.applyGameProfile(GameProfile{});
    EXPECT_TRUE(global.automaticSave);

    // Under the varneo theme only its own list box counts.
    writePack("ini/ui/varneo/theme.ini", "[Init]\nName=varneo\n");
    writePack("asf/ui/varneo/panel.png", "png");
    Config::settings().varneoUi = true;
    global.applyGameProfile(GameProfile{});
    EXPECT_TRUE(global.varneoThemeActive);
    // The ordinary list box with AutomaticSave=1 is still in the pack, so false shows that the
    // theme does not fall back to it.
    EXPECT_FALSE(global.automaticSave);

    // The varneo list box has a capital B in its file name, and true works here as 1 did above.
    writePack("ini/ui/varneo/saveload/listBox.ini", "[Init]\nAutomaticSave=true\n");
    global.applyGameProfile(GameProfile{});
    EXPECT_TRUE(global.automaticSave);
}

TEST_F(GlobalProfileTest, ProfileValuesAreCopied)
{
    // MagicReleaseFrameRatio is left out on purpose of the check below, which expects its default
    // of 4/5 beside the given 1/2 for attacks.
    GameProfile profile = profileFrom("[Game]\nType=2\n"
                                      "[Combat]\nMinimumMagicDamage=25\nDamageProfile=tolm\n"
                                      "AttackReleaseFrameRatio=1/2\n"
                                      "[Gameplay]\nPartnerFollowRadius=3\nPartnerFollowRunRadius=7\n"
                                      "RunSpeedPixelsPerSecond=240\n"
                                      "[Script]\nPlayerName=Li\nNpcActionProfile=lorun\n");
    Global global;
    // Applying a profile leaves this field alone; loadGameState is what takes it from the profile.
    global.useWavAudio = true;
    global.applyGameProfile(profile);
    EXPECT_EQ(global.playerName, "Li");
    EXPECT_EQ(global.minimumMagicDamage, 25);
    EXPECT_EQ(global.damageProfile, DamageProfile::Tolm);
    EXPECT_EQ(global.attackReleaseFrameRatio, (FrameRatio{1, 2}));
    EXPECT_EQ(global.magicReleaseFrameRatio, (FrameRatio{4, 5}));
    EXPECT_EQ(global.partnerFollowRadius(), 3);
    EXPECT_EQ(global.partnerFollowRunRadius(), 7);
    EXPECT_EQ(global.runSpeedPixelsPerSecond, 240);
    EXPECT_EQ(global.npcActionProfile, NpcActionProfile::Lorun);
    // The expected values are asked from the profile's getters, so these four checks cover the
    // copying and not the defaults themselves.
    EXPECT_EQ(global.magicEffectCalculationMode, profile.magicEffectCalculationMode());
    EXPECT_EQ(global.supportMagicExperienceMode, profile.supportMagicExperienceMode());
    EXPECT_EQ(global.levelUpThresholdExclusive, profile.isLevelUpThresholdExclusive());
    EXPECT_EQ(global.equipmentSexRestriction, profile.equipmentSexRestriction());
    EXPECT_TRUE(global.standaloneBaseGame);
    EXPECT_TRUE(global.useWavAudio) << "the caller's, not the profile's";

    // The two modes whose value means nothing unless a manifest gave it.
    profile.magicTimingMode = {MagicTimingMode::NativeAnimationFrames, false};
    profile.moveScreenProfile = {MoveScreenProfile::Native, false};
    global.applyGameProfile(profile);
    EXPECT_EQ(global.magicTimingMode, MagicTimingMode::FixedMilliseconds);
    EXPECT_EQ(global.moveScreenProfile, MoveScreenProfile::Normalized);
    // The values stay as they were and given alone changes, which is enough for both modes to take
    // effect.
    profile.magicTimingMode.given = true;
    profile.moveScreenProfile.given = true;
    global.applyGameProfile(profile);
    EXPECT_EQ(global.magicTimingMode, MagicTimingMode::NativeAnimationFrames);
    EXPECT_EQ(global.moveScreenProfile, MoveScreenProfile::Native);
}

}  // namespace
