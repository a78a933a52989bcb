#pragma once

#include "SaveVersionRules.h"

#include <string>

// The identity of an installed game for save packages: the game a package is
// exported from or installed into. A read package keeps the first three
// fields from its manifest, with the two resource-version fields left at
// their defaults; the game a package is compared with fills all five from
// its pack. Export uses only the first three.
struct SavePackageTarget {
    std::string gameId;
    std::string gameName;
    std::string saveNamespace;
    // The pack's Game.Version; may be empty, which counts as "1.0.0".
    std::string resourceVersion;
    // The oldest save resource version the pack accepts.
    std::string minimumCompatibleResourceVersion = kDefaultVersionStamp;
};
