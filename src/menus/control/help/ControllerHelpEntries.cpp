/*
 * Supplies the text of two help sections as ordered tables and turns a single entry into a display
 * line. The tables are function-local statics returned by const reference, so callers may keep the
 * references. They hold slots and not button names: the label is looked up for the given face
 * labels when a line is formatted, so the same tables serve different pads.
 */
#include "menus/control/help/ControllerHelpEntries.h"

#include "menus/control/hints/ControllerHintLabels.h"

namespace {

// The highest slot that is looked up; the world table uses it too, so it must not be lowered.
constexpr std::uint8_t kHelpLastSlot = 38;

}  // namespace

const std::vector<ControllerHelpEntry>& controllerHelpWorldEntries()
{
    static const std::vector<ControllerHelpEntry> entries{
        {33, "移动；轻推走、推到底跑"},
        {10, "交谈或主互动"},
        {11, "备用互动"},
        {0, "普通攻击"},
        {1, "武功一"},
        {2, "武功二"},
        {3, "武功三"},
        {4, "武功四"},
        {5, "武功五"},
        {6, "快捷物品一"},
        {7, "快捷物品二"},
        {8, "快捷物品三"},
        {9, "向摇杆方向跳跃"},
        {12, "切换附近目标"},
        {38, "切换支援目标（自己或友方）"},
        {13, "开关小地图"},
        {14, "打坐或起身"},
        {15, "打开系统菜单"},
    };
    return entries;
}

const std::vector<ControllerHelpEntry>& controllerHelpMenuEntries()
{
    // The shoulder and trigger lines name no buttons of their own: the label
    // in front already names the connected pad's.
    static const std::vector<ControllerHelpEntry> entries{
        {20, "十字键移动焦点"},
        {24, "确认、使用、继续对话"},
        {26, "拿起、交换或次操作"},
        {27, "查看详情"},
        {25, "返回或取消"},
        {28, "切换区域"},
        {30, "翻页"},
        {34, "右摇杆滚动或移动准星"},
        {16, "系统设置"},
        {17, "记事任务"},
        {18, "装备"},
        {19, "包裹"},
    };
    return entries;
}

std::string formatControllerHelpLine(const ControllerHelpEntry& entry, const ControllerFaceLabels& faceLabels)
{
    // Tested before the lookup, so controllerActionLabel is not asked about a slot beyond the last
    // one.
    if (entry.slot > kHelpLastSlot)
        return entry.text;
    const std::string label = controllerActionLabel(entry.slot, faceLabels);
    if (label.empty())
        return entry.text;
    return "[" + label + "]  " + entry.text;
}
