#pragma once

// The parts of a save that a restore had to replace with their initial or
// empty form, and the one notice that tells the player about them.

#include <cstdint>
#include <string>

namespace LoadingSteps {

// In the order the notice names them.
enum class RestoredPart : std::uint8_t {
    Player,
    Magic,
    Goods,
    Partners,
    Variables,
    Traps,
    NpcList,
    ObjectList,
    Effects,
};

class RestoreRepairs {
public:
    void add(RestoredPart part) { parts_ |= bit(part); }
    bool has(RestoredPart part) const { return (parts_ & bit(part)) != 0; }
    bool empty() const { return parts_ == 0; }
    // "存档部分数据已损坏，已重置：" and the repaired parts joined by "、".
    std::string noticeText() const;

private:
    static std::uint32_t bit(RestoredPart part) { return 1u << static_cast<unsigned>(part); }
    std::uint32_t parts_ = 0;
};

}  // namespace LoadingSteps
