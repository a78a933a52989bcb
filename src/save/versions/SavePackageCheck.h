#pragma once

#include "SavePackageSlotInfo.h"
#include "SavePackageTarget.h"

#include <string>
#include <vector>

namespace SavePackage {

// Whether the saves of a package may go to the chosen game: the package's
// identity (`packageTarget`, from its manifest) must name `chosen`, and every
// slot must pass the engine rule and then the resource rule against the
// chosen game's resource versions, slots in order. A mismatch of identity,
// an unusable chosen identity or a package without slots gives
// "存档包与所选游戏不匹配，请安装对应游戏或 MOD"; otherwise the first failing
// slot's rule gives its message. `message` is emptied on entry and stays
// empty on true; nothing is thrown.
bool checkPackageCompatibility(const SavePackageTarget& packageTarget, const std::vector<SlotInfo>& slots,
                               const SavePackageTarget& chosen, std::string& message);

}  // namespace SavePackage
