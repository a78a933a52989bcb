/*
 * Builds the notice naming each repaired part.
 */
#include "loading/save/RestoreRepairs.h"

#include <array>

namespace LoadingSteps {

std::string RestoreRepairs::noticeText() const
{
    // Indexed by RestoredPart value, so order and count must match that enum.
    static constexpr std::array<const char*, 9> kNames = {
        "玩家", "武功", "物品", "同伴", "变量", "机关", "NPC清单", "物件清单", "特效",
    };
    std::string text = "存档部分数据已损坏，已重置：";
    bool first = true;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (!has(static_cast<RestoredPart>(i)))
            continue;
        // Separators go only between names.
        if (!first)
            text += "、";
        text += kNames[i];
        first = false;
    }
    return text;
}

}  // namespace LoadingSteps
