/*
 * Settles the identity of a package before it reads any version stamp, then hands each slot's
 * stamps to the shared version rules. Those rules write their refusal straight into the caller's
 * `message`, so only the identity refusal is worded here. The first refusal ends the loop.
 */
#include "SavePackageCheck.h"

#include "save/folders/PackageIdentity.h"
#include "SaveVersionRules.h"

#include "platform/text/StringUtils.h"

namespace {

// A package names the chosen game by save namespace, and by game id too
// when its manifest states one; letter case is ignored in both.
bool namesChosenGame(const SavePackageTarget& packageTarget, const SavePackageTarget& chosen)
{
    if (chosen.gameId.empty() || chosen.gameName.empty() || chosen.saveNamespace.empty())
        return false;
    if (!SaveFileManager::isValidPackageIdentity(chosen.gameId, chosen.gameName, chosen.saveNamespace))
        return false;
    if (!packageTarget.gameId.empty() && toLowerCopy(packageTarget.gameId) != toLowerCopy(chosen.gameId))
        return false;
    // The chosen namespace is not empty by now, so a package without one cannot match.
    return toLowerCopy(packageTarget.saveNamespace) == toLowerCopy(chosen.saveNamespace);
}

}  // namespace

bool SavePackage::checkPackageCompatibility(const SavePackageTarget& packageTarget, const std::vector<SlotInfo>& slots,
                                            const SavePackageTarget& chosen, std::string& message)
{
    message.clear();
    if (slots.empty() || !namesChosenGame(packageTarget, chosen)) {
        message = "存档包与所选游戏不匹配，请安装对应游戏或 MOD";
        return false;
    }
    for (const SlotInfo& slot : slots) {
        if (!checkSaveEngineVersion(slot.engineVersion, slot.minimumReaderVersion, false, message))
            return false;
        // False makes the rule read the slot's own resource stamp instead of the pack's version.
        if (!checkSaveResourceVersion(slot.resourceVersion, chosen.resourceVersion,
                                      chosen.minimumCompatibleResourceVersion, false, message))
            return false;
    }
    return true;
}
