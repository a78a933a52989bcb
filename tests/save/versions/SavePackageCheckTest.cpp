// The package check: which packages name the chosen game, which chosen
// games are unusable, and which slot's rule speaks when a slot fails.
#include "save/versions/SavePackageCheck.h"

#include "save/folders/PackageIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SavePackage::SlotInfo;

// Builds packages, slots and a chosen game that agree with each other, spoils one part at a time,
// and compares the message left by SavePackage::checkPackageCompatibility with an exact text. The
// first two tests vary the identity, where every refusal is the mismatch text. The last one varies
// versions, where the message comes from the engine or the resource rule of a slot. All checks go
// through packageRefusalOf, so each also proves that the returned bool agrees with the message.
const char* const mismatch = "存档包与所选游戏不匹配，请安装对应游戏或 MOD";

// With resource version 1.2.0 and minimum 1.0.0, this game takes slots stamped 1.0.0 up to 1.2.0.
// The stamp of currentSlot sits on the upper edge, so 1.3 is already too new.
SavePackageTarget chosenGame()
{
    return {"veskara-sample", "Veskara Sample", "veskara-sample", "1.2.0", "1.0.0"};
}

// Copies the identity only. An empty resource version counts as 1.0.0, so a check that took it
// from the package would refuse the 1.2.0 of currentSlot as too new, and the passing cases would
// fail.
SavePackageTarget packageOf(const SavePackageTarget& chosen)
{
    return {chosen.gameId, chosen.gameName, chosen.saveNamespace, "", "1.0.0"};
}

// After the slot number come the engine version, the resource version and the minimum reader
// version, in that order.
SlotInfo currentSlot(int32_t slot)
{
    return {slot, "1.2.7", "1.2.0", "1.2.0"};
}

// The check's message, or "" when the package fits.
std::string packageRefusalOf(const SavePackageTarget& package, const std::vector<SlotInfo>& slots,
                      const SavePackageTarget& chosen)
{
    // Starts non-empty, so a pass must clear the message and not just leave it alone.
    std::string message = "left over";
    const bool fits = SavePackage::checkPackageCompatibility(package, slots, chosen, message);
    EXPECT_EQ(fits, message.empty());
    return message;
}

TEST(SavePackageCheck, WhichPackagesNameTheChosenGame)
{
    struct Case {
        const char* what;
        SavePackageTarget package;
        SavePackageTarget chosen;
        std::vector<SlotInfo> slots;
        bool fits;
    };
    const SavePackageTarget chosen = chosenGame();
    // Takes the target by value: each row changes its own copy, and `chosen` stays intact for the
    // rows after it.
    auto with = [](SavePackageTarget target, auto change) {
        change(target);
        return target;
    };
    const std::vector<SlotInfo> oneSlot = {currentSlot(1)};
    // An id is compared only when the package has one, the namespace must match, and the name is
    // not compared. The last row clears the namespace on both sides, so the two are equal and the
    // refusal has to come from the chosen game's own missing field.
    const Case cases[] = {
        {"same identity", packageOf(chosen), chosen, oneSlot, true},
        {"no game id: namespace alone", with(packageOf(chosen), [](auto& t) { t.gameId.clear(); }), chosen, oneSlot,
         true},
        {"namespace in other ASCII case",
         with(packageOf(chosen), [](auto& t) { t.saveNamespace = "VESKARA-Sample"; }), chosen, oneSlot, true},
        {"game id in other ASCII case", with(packageOf(chosen), [](auto& t) { t.gameId = "Veskara-SAMPLE"; }), chosen,
         oneSlot, true},
        {"another game name", with(packageOf(chosen), [](auto& t) { t.gameName = "Renamed"; }), chosen, oneSlot,
         true},
        {"different game id", with(packageOf(chosen), [](auto& t) { t.gameId = "other-game"; }), chosen, oneSlot,
         false},
        {"different namespace", with(packageOf(chosen), [](auto& t) { t.saveNamespace = "other"; }), chosen, oneSlot,
         false},
        {"case beyond ASCII differs",
         with(packageOf(chosen), [](auto& t) { t.saveNamespace = "veskara-\xC3\x89"; }),  // É against é
         with(chosen, [](auto& t) { t.saveNamespace = "veskara-\xC3\xA9"; }), oneSlot, false},
        {"no slots", packageOf(chosen), chosen, {}, false},
        {"chosen game without id", packageOf(chosen), with(chosen, [](auto& t) { t.gameId.clear(); }), oneSlot,
         false},
        {"chosen game without name", packageOf(chosen), with(chosen, [](auto& t) { t.gameName.clear(); }), oneSlot,
         false},
        {"chosen game without namespace", with(packageOf(chosen), [](auto& t) { t.saveNamespace.clear(); }),
         with(chosen, [](auto& t) { t.saveNamespace.clear(); }), oneSlot, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packageRefusalOf(c.package, c.slots, c.chosen), c.fits ? "" : mismatch) << c.what;
}

TEST(SavePackageCheck, AChosenGameTheIdentityCheckRefusesIsAMismatch)
{
    // The package is copied from the spoilt game, so both namespaces are equal and only the check
    // of the chosen game itself can refuse.
    for (const char* space : {"a/b", "a\\b", ".."}) {
        SavePackageTarget chosen = chosenGame();
        chosen.saveNamespace = space;
        EXPECT_EQ(packageRefusalOf(packageOf(chosen), {currentSlot(1)}, chosen), mismatch) << space;
    }
    SavePackageTarget longName = chosenGame();
    // The limit includes 1024: a name of 1025 bytes is refused, one of 1024 passes, although the
    // package still carries the short name.
    longName.gameName.assign(1025, 'n');
    EXPECT_EQ(packageRefusalOf(packageOf(chosenGame()), {currentSlot(1)}, longName), mismatch);
    longName.gameName.assign(1024, 'n');
    EXPECT_EQ(packageRefusalOf(packageOf(chosenGame()), {currentSlot(1)}, longName), "");
}

TEST(SavePackageCheck, TheFirstFailingSlotSpeaks)
{
    const SavePackageTarget chosen = chosenGame();
    const SavePackageTarget package = packageOf(chosen);
    SlotInfo tooOld = currentSlot(2);
    // The reader version is lowered too. Left at 1.2.0 it would lie above the engine version and
    // break a second rule.
    tooOld.engineVersion = tooOld.minimumReaderVersion = "1.0.0";
    SlotInfo newerPack = currentSlot(3);
    // Read leniently as 1.3.0, which is above the game's 1.2.0. The engine stamps stay good, so
    // only the resource rule can refuse this slot.
    newerPack.resourceVersion = "1.3";

    // Slot rules take the numbered-slot wording, never the base save's.
    EXPECT_EQ(packageRefusalOf(package, {currentSlot(1), tooOld}, chosen),
              "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！");
    // Slots are judged one after the other, each by both rules. The resource refusal of slot 3
    // therefore comes before the engine refusal of slot 2, which stands later in the list.
    EXPECT_EQ(packageRefusalOf(package, {currentSlot(1), newerPack, tooOld}, chosen),
              "存档由更高版本资源包创建，请更新资源包后重试");
    EXPECT_EQ(packageRefusalOf(package, {currentSlot(1), currentSlot(10)}, chosen), "");

    // The resource rule runs against the chosen game's versions.
    SavePackageTarget unversioned = chosen;
    // Now the game counts as 1.0.0, and the slot's 1.2.0 is newer.
    unversioned.resourceVersion.clear();
    EXPECT_EQ(packageRefusalOf(package, {currentSlot(1)}, unversioned), "存档由更高版本资源包创建，请更新资源包后重试");
    SavePackageTarget misconfigured = chosen;
    // A minimum of 2.0.0 above the game's own 1.2.0 is refused whatever the slot holds.
    misconfigured.minimumCompatibleResourceVersion = "2.0.0";
    EXPECT_EQ(packageRefusalOf(package, {currentSlot(1)}, misconfigured), "资源包存档版本配置错误");
    // A package's own resource fields are not the chosen game's.
    SavePackageTarget packageWithOwnMinimum = package;
    // If this minimum were used, it would exceed the game's 1.2.0 and give the misconfigured text.
    packageWithOwnMinimum.minimumCompatibleResourceVersion = "9.0.0";
    EXPECT_EQ(packageRefusalOf(packageWithOwnMinimum, {currentSlot(1)}, chosen), "");
}

}  // namespace
