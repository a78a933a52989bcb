/*
 * Turns the touch layout sections of an INI document into a settings record and back. Reading
 * starts from a default record, lets the version number pick one of two readers for the button
 * counts and skill slots, then reads a placement for every control, checking numbers before they
 * are narrowed to 32 bits. Writing uses only the version 2 form and deletes older keys, so a
 * document read as version 1 comes out as version 2. Both directions build the control section
 * names through one helper, which keeps them matching.
 */
#include "ConfigTouchLayout.h"

#include "TouchControlNames.h"
#include "platform/ini/INIReader.h"

#include <string>

namespace {

constexpr std::string_view layoutSection = "TouchLayout";
constexpr std::int64_t maximumInset = 100000;
constexpr std::int64_t maximumDiameter = 10000;
constexpr std::int64_t maximumStripDiameter = 100000;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string controlSection(std::int32_t control)
{
    return std::string(layoutSection) + "." + std::string(touchControlName(control));
}

// One number of a slot list: optional sign, then digits. Big numbers are
// only followed far enough to know they are out of range.
bool readListNumber(std::string_view text, std::size_t& at, std::int64_t& number)
{
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t firstDigit = at;
    number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Growth stops at four digits, so "99999999999" ends as 9999 and cannot overflow, while
        // the loop still consumes every digit.
        if (number < 1000)
            number = number * 10 + (text[at] - '0');
    }
    if (negative)
        number = -number;
    // A sign with no digit after it fails here.
    return at > firstDigit;
}

// A placement counts only as a whole: one bad key discards all four and the control keeps its
// built-in place. The number fallbacks -1 and 0 lie outside the accepted ranges, so an absent key
// fails the same checks as a bad value.
std::optional<TouchControlPlacement> readPlacement(const INIReader& document, std::int32_t control)
{
    const std::string section = controlSection(control);
    const std::string anchor = document.getString(section, "Anchor", "");
    const std::int64_t insetX = document.getInteger(section, "InsetX", -1);
    const std::int64_t insetY = document.getInteger(section, "InsetY", -1);
    const std::int64_t diameter = document.getInteger(section, "Diameter", 0);

    const std::int64_t diameterLimit = control == fastInteractionsControl ? maximumStripDiameter : maximumDiameter;
    if (anchor != "BottomLeft" && anchor != "BottomRight")
        return std::nullopt;
    if (insetX < 0 || insetX > maximumInset || insetY < 0 || insetY > maximumInset)
        return std::nullopt;
    if (diameter < 1 || diameter > diameterLimit)
        return std::nullopt;

    TouchControlPlacement placement;
    placement.anchor = anchor == "BottomRight" ? TouchControlPlacement::bottomRight : TouchControlPlacement::bottomLeft;
    placement.insetX = static_cast<std::int32_t>(insetX);
    placement.insetY = static_cast<std::int32_t>(insetY);
    placement.diameter = static_cast<std::int32_t>(diameter);
    return placement;
}

void readVersion2(const INIReader& document, TouchLayoutSettings& layout)
{
    // A count out of range becomes the default, not the nearest limit: SkillCount 2 gives 5,
    // MedicineCount 4 gives 0. The skill count must be settled before the slot list is parsed,
    // because it is the list's minimum length.
    const std::int64_t skillCount = document.getInteger(layoutSection, "SkillCount", 5);  // 3 to 5
    layout.skillCount = skillCount >= 3 && skillCount <= 5 ? static_cast<std::int32_t>(skillCount) : 5;
    const std::int64_t medicineCount = document.getInteger(layoutSection, "MedicineCount", 0);  // 0 to 3
    layout.medicineCount = medicineCount >= 0 && medicineCount <= 3 ? static_cast<std::int32_t>(medicineCount) : 0;
    // 1-based slot numbers, one per visible skill button at least.
    parseSkillSlotList(document.getString(layoutSection, "SkillSlots", ""), layout.skillCount, layout.skillSlots);
}

void readVersion1(const INIReader& document, TouchLayoutSettings& layout)
{
    // Only the compact preset changed the buttons in version 1.
    if (document.getString(layoutSection, "Preset", "") != "Compact")
        return;
    layout.skillCount = 3;
    // A list that fails to parse leaves the slots in default order; the count stays 3 either way.
    parseSkillSlotList(document.getString(layoutSection, "VisibleSkillSlots", ""), 3, layout.skillSlots);
    // One medicine button or none.
    layout.medicineCount = document.getBoolean(layoutSection, "MedicineEnabled", false) ? 1 : 0;
}

std::string slotListText(const std::array<std::int32_t, skillSlotCount>& slots)
{
    std::string text;
    for (std::int32_t slot : slots) {
        if (!text.empty())
            text += ',';
        // Slots are held 0-based and written 1-based: {2, 0, 1, 3, 4} becomes "3,1,2,4,5".
        text += std::to_string(static_cast<std::int64_t>(slot) + 1);
    }
    return text;
}

}  // namespace

// Numbers go into `listed` in the order given while `named` marks the slots used; `slots` is
// assigned only at the very end. "3, 1, 2" gives 2, 0, 1, then the unnamed 3 and 4 are appended:
// {2, 0, 1, 3, 4}.
bool parseSkillSlotList(std::string_view text, std::int32_t minimumCount,
                        std::array<std::int32_t, skillSlotCount>& slots)
{
    std::array<std::int32_t, skillSlotCount> listed{};
    std::array<bool, skillSlotCount> named{};
    std::int32_t count = 0;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        std::int64_t number = 0;
        // The range tests must come before `named` is indexed with the number.
        if (!readListNumber(text, at, number) || number < 1 || number > skillSlotCount || named[number - 1])
            return false;
        named[number - 1] = true;
        listed[count++] = static_cast<std::int32_t>(number - 1);
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (at == text.size())
            break;
        // After the fifth number even a comma fails, which also keeps `count` inside the array.
        if (count == skillSlotCount || text[at] != ',')
            return false;
        ++at;  // a comma must be followed by another number
    }
    if (count < minimumCount)
        return false;
    // The listed slots are distinct, so adding the unnamed ones fills exactly five entries and the
    // result is a permutation.
    for (std::int32_t slot = 0; slot < skillSlotCount; ++slot) {
        if (!named[slot])
            listed[count++] = slot;
    }
    slots = listed;
    return true;
}

TouchLayoutSettings readTouchLayout(const INIReader& document)
{
    TouchLayoutSettings layout;
    const std::int64_t version = document.getInteger(layoutSection, "Version", 0);  // schema, 1 or 2
    if (version != 1 && version != 2)
        return layout;
    if (version == 2)
        readVersion2(document, layout);
    else
        readVersion1(document, layout);
    for (std::int32_t control = 0; control < touchControlCount; ++control)
        layout.controls[control] = readPlacement(document, control);
    return layout;
}

void writeTouchLayout(INIReader& document, const TouchLayoutSettings& layout)
{
    document.setInteger(layoutSection, "Version", 2);
    document.setInteger(layoutSection, "SkillCount", layout.skillCount);
    document.setString(layoutSection, "SkillSlots", slotListText(layout.skillSlots));
    document.setInteger(layoutSection, "MedicineCount", layout.medicineCount);
    // Keys of version 1 and of earlier single-medicine layouts.
    for (std::string_view key : {"Preset", "VisibleSkillSlots", "MedicineEnabled", "MedicineSlot", "MedicineSlots"})
        document.deleteKey(layoutSection, key);

    static constexpr std::string_view placementKeys[] = {"Anchor", "InsetX", "InsetY", "Diameter"};
    // The control table has only "medicineBtn1" to "medicineBtn3", so the loop over controls below
    // would not reach this section.
    const std::string formerMedicineSection = std::string(layoutSection) + ".medicineBtn";
    for (std::string_view key : placementKeys)
        document.deleteKey(formerMedicineSection, key);

    for (std::int32_t control = 0; control < touchControlCount; ++control) {
        const std::string section = controlSection(control);
        const std::optional<TouchControlPlacement>& placement = layout.controls[control];
        // Keys left behind here would be read back as a placement on the next load.
        if (!placement) {
            for (std::string_view key : placementKeys)
                document.deleteKey(section, key);
            continue;
        }
        document.setString(section, "Anchor", placement->anchor != 0 ? "BottomRight" : "BottomLeft");
        document.setInteger(section, "InsetX", placement->insetX);
        document.setInteger(section, "InsetY", placement->insetY);
        document.setInteger(section, "Diameter", placement->diameter);
    }
}
