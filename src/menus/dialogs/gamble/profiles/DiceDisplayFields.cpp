/*
 * Holds the table of placeable and drawable parts of the dice duel's screen, with a default
 * position, picture source or text style for each. Small builder functions fill the fields that a
 * kind of part needs and leave the rest neutral, so the table itself stays short. The table is
 * built on the first request and shared from then on; lookups by name walk it from the front. Its
 * order matters in one place: the first entry is also the answer for an unknown name.
 */
#include "menus/dialogs/gamble/profiles/DiceDisplayFields.h"

namespace {

using Kind = DiceDisplayField::Kind;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kNameColour = 0xFF333333u;
constexpr std::uint32_t kTalkColour = 0xFF666666u;

// The name is given twice, as the field's own name and as the picture's name within the section,
// so renaming an entry changes both.
DiceDisplayField picture(std::string_view name, std::string_view caption, Rect rect, std::string_view section)
{
    return {name, caption, Kind::Area, rect, section, name, 0, kWhite, false};
}

// For pictures without a place of their own, such as the six die faces: the rectangle stays empty,
// because the position comes from other entries.
DiceDisplayField pictureOnly(std::string_view name, std::string_view caption, std::string_view section)
{
    return {name, caption, Kind::PictureOnly, {}, section, name, 0, kWhite, false};
}

// Section and picture name stay empty, so the entry gives a place and no picture; the trays, dice
// and buttons use this.
DiceDisplayField area(std::string_view name, std::string_view caption, Rect rect)
{
    return {name, caption, Kind::Area, rect, {}, {}, 0, kWhite, false};
}

// Only left and top are given; width and height stay 0, since a point entry has no box.
DiceDisplayField text(std::string_view name, std::string_view caption, int left, int top, std::int32_t fontSize,
                      std::uint32_t colour)
{
    return {name, caption, Kind::Point, {left, top, 0, 0}, {}, {}, fontSize, colour, false};
}

// Talk differs from the other texts in having a box and in setting the last flag, which the other
// builders leave false; size and colour are the same for both speakers.
DiceDisplayField talk(std::string_view name, std::string_view caption, Rect rect)
{
    return {name, caption, Kind::Area, rect, {}, {}, 12, kTalkColour, true};
}

// Frame must stay first, because diceDisplayField falls back to the front entry. Dice on each side
// stand 46 apart, as in 35, 81 and 127, and the three result pictures share one rectangle.
std::vector<DiceDisplayField> buildDiceDisplayFields()
{
    return {
        picture("Frame", "背景", {0, 0, 549, 300}, "Window"),
        picture("PlayerPortrait", "玩家头像", {16, 48, 70, 70}, "Window"),
        picture("NpcPortrait", "对方头像", {460, 46, 70, 70}, "Window"),
        picture("PlayerTalk", "玩家对话底图", {84, 51, 180, 61}, "Window"),
        picture("NpcTalk", "对方对话底图", {295, 51, 180, 61}, "Window"),
        // The tray picture, drawn in both trays.
        pictureOnly("Nameplate", "双方骰盘共用图片", "Window"),
        area("PlayerTray", "玩家骰盘", {15, 167, 167, 37}),
        area("NpcTray", "对方骰盘", {369, 170, 167, 37}),
        picture("Silver", "银两图", {15, 273, 18, 11}, "Window"),
        picture("Versus", "对局中图案", {218, 151, 120, 74}, "Window"),
        picture("ResultWin", "获胜图案", {222, 133, 106, 106}, "Window"),
        picture("ResultLose", "落败图案", {222, 133, 106, 106}, "Window"),
        picture("ResultTie", "平局图案", {222, 133, 106, 106}, "Window"),
        area("PlayerDice1", "玩家骰子一", {35, 167, 37, 37}),
        area("PlayerDice2", "玩家骰子二", {81, 167, 37, 37}),
        area("PlayerDice3", "玩家骰子三", {127, 167, 37, 37}),
        area("NpcDice1", "对方骰子一", {388, 169, 37, 37}),
        area("NpcDice2", "对方骰子二", {434, 169, 37, 37}),
        area("NpcDice3", "对方骰子三", {480, 169, 37, 37}),
        pictureOnly("Face1", "一点骰面", "Dice"),
        pictureOnly("Face2", "二点骰面", "Dice"),
        pictureOnly("Face3", "三点骰面", "Dice"),
        pictureOnly("Face4", "四点骰面", "Dice"),
        pictureOnly("Face5", "五点骰面", "Dice"),
        pictureOnly("Face6", "六点骰面", "Dice"),
        // The title's Left and Top move it from the centred position.
        text("Title", "标题（居中偏移）", 0, 2, 18, kWhite),
        text("CloseSymbol", "关闭符号", 525, 5, 18, kWhite),
        text("PlayerName", "玩家姓名", 17, 100, 12, kNameColour),
        text("NpcName", "对方姓名", 471, 100, 12, kNameColour),
        text("Stake", "注额文字", 36, 267, 12, kWhite),
        talk("PlayerText", "玩家对话正文", {100, 60, 153, 42}),
        talk("NpcText", "对方对话正文", {308, 60, 153, 42}),
        area("Start", "开始按钮", {443, 263, 82, 28}),
        area("Bet", "下注按钮", {351, 263, 82, 28}),
        area("Open", "开盅按钮", {260, 262, 82, 29}),
        area("Close", "关闭按钮", {521, 4, 24, 24}),
    };
}

}  // namespace

// The static local is built once, on the first call, and lives until the program ends, so the
// returned reference and references to its entries stay valid.
const std::vector<DiceDisplayField>& diceDisplayFields()
{
    static const std::vector<DiceDisplayField> fields = buildDiceDisplayFields();
    return fields;
}

// Names must match exactly, including case. An unknown name yields the Frame entry rather than an
// error, so a caller that must tell the two apart has to compare the returned name.
const DiceDisplayField& diceDisplayField(std::string_view name)
{
    const std::vector<DiceDisplayField>& fields = diceDisplayFields();
    for (const DiceDisplayField& field : fields)
        if (field.name == name)
            return field;
    return fields.front();
}
