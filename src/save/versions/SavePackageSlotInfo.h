#pragma once

#include <cstdint>
#include <string>

namespace SavePackage {

// One slot that a save package holds, with the version stamps of the slot's
// "game.ini" as texts (their rules decide what they mean).
struct SlotInfo {
    std::int32_t slot = 0;  // 1 .. 10
    std::string engineVersion;
    std::string resourceVersion;
    std::string minimumReaderVersion;
};

}  // namespace SavePackage
