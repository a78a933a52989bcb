// Registering entries: single entries, lists with neighbour links, lists in
// screen order, grids placed by their elements, links between two rows of
// buttons, and the neighbours a menu file gives its components.
#include "menus/control/focus/UIFocusScope.h"

#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/element/Element.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Centres in 64 bits: a pack may place an element anywhere in the 32-bit range.
std::int64_t registrationCentreX(const Element& element)
{
    return std::int64_t{element.x} + element.w / 2;
}

std::int64_t registrationCentreY(const Element& element)
{
    return std::int64_t{element.y} + element.h / 2;
}

// Saturates instead of wrapping. Offsets in addGrid can reach about 2^32 and would turn negative
// if cut to 32 bits, and nearestInGroup ignores entries with a negative row or column.
std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A stable order: specs with an element by the key, then those without.
template <typename Key>
std::vector<UIFocusEntrySpec> sortedByElementKey(const std::vector<UIFocusEntrySpec>& specs, Key key)
{
    std::vector<UIFocusEntrySpec> sorted = specs;
    std::stable_sort(sorted.begin(), sorted.end(), [&key](const UIFocusEntrySpec& a, const UIFocusEntrySpec& b) {
        // Two specs without an element compare as equal, so they keep their given order at the
        // end. This keeps the comparison a strict weak ordering, which std::stable_sort requires.
        if (!a.element || !b.element)
            return a.element && !b.element;
        return key(*a.element) < key(*b.element);
    });
    return sorted;
}

// One entry of a row for linkRowsVertically.
struct RowLinkEntry {
    std::string name;
    std::int64_t centreX = 0;
};

// The entry of `row` nearest to the centre; the first one on a tie.
const RowLinkEntry& nearestRowLinkEntry(const std::vector<RowLinkEntry>& row, std::int64_t centreX)
{
    // The row must not be empty; linkRowsVertically checks that before calling. With the centre at
    // 100 and entries at 60 and 140, both are 40 away and the strict comparison keeps the first.
    const RowLinkEntry* best = &row.front();
    for (const RowLinkEntry& entry : row)
        if (std::llabs(entry.centreX - centreX) < std::llabs(best->centreX - centreX))
            best = &entry;
    return *best;
}

}  // namespace

void UIFocusScope::add(const std::string& name, const std::shared_ptr<Element>& element, Callback confirm,
                       Callback secondary, DirectionHook directionHook)
{
    addEntry(name, element, UIFocusEntryLayout{}, std::move(confirm), std::move(secondary),
             std::move(directionHook));
}

// Entries without a name or element are refused, and so is a name already in the scope, so the
// first spec with a name wins. Callers use the result to collect just the names that were
// registered.
bool UIFocusScope::registerSpec(const UIFocusEntrySpec& spec, const UIFocusEntryLayout& layout)
{
    if (spec.name.empty() || !spec.element || find(spec.name) >= 0)
        return false;
    addEntry(spec.name, spec.element, layout, spec.confirm, spec.secondary, spec.directionHook);
    // Looks the name up again to learn whether addEntry took it; the tertiary action below is set
    // by name and needs the entry to exist.
    if (find(spec.name) < 0)
        return false;
    if (spec.tertiary)
        setTertiaryAction(spec.name, spec.tertiary);
    return true;
}

std::vector<std::string> UIFocusScope::addList(const std::string& group, bool vertical,
                                               const std::vector<UIFocusEntrySpec>& specs, bool wrap)
{
    std::vector<std::string> names;
    for (const UIFocusEntrySpec& spec : specs) {
        // Counts accepted entries, not specs, so a refused spec leaves no gap. For A, a second A
        // and B, the ordinals are A 0 and B 1.
        const auto ordinal = clampToInt32(static_cast<std::int64_t>(names.size()));
        const UIFocusEntryLayout layout =
            vertical ? UIFocusEntryLayout{group, ordinal, 0} : UIFocusEntryLayout{group, 0, ordinal};
        if (registerSpec(spec, layout))
            names.push_back(spec.name);
    }
    // Stops before linking, so that a single entry with wrap set does not become its own
    // neighbour.
    if (names.size() < 2)
        return names;
    const UIFocusDirection previous = vertical ? UIFocusDirection::Up : UIFocusDirection::Left;
    const UIFocusDirection next = vertical ? UIFocusDirection::Down : UIFocusDirection::Right;
    // For A, B, C in a vertical list, B gets Up to A and Down to C, while A has no Up and C no
    // Down. Wrap then adds Up from A to C and Down from C to A.
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (n > 0)
            setNeighbour(names[n], previous, names[n - 1]);
        if (n + 1 < names.size())
            setNeighbour(names[n], next, names[n + 1]);
    }
    if (wrap) {
        setNeighbour(names.front(), previous, names.back());
        setNeighbour(names.back(), next, names.front());
    }
    return names;
}

// Sorts by centre along the list's own axis and hands over to addList, so links follow the screen
// and not the order of the specs. Equal centres keep their given order.
std::vector<std::string> UIFocusScope::addSortedList(const std::string& group, bool vertical,
                                                     const std::vector<UIFocusEntrySpec>& specs, bool wrap)
{
    const std::vector<UIFocusEntrySpec> sorted =
        vertical ? sortedByElementKey(specs, registrationCentreY) : sortedByElementKey(specs, registrationCentreX);
    return addList(group, vertical, sorted, wrap);
}

// Sets no neighbour links: movement inside a grid is left to hooks, links added separately and the
// search by position. The layout stores each centre's offset from the topmost and leftmost
// centres, so nearestInGroup measures real distances between elements.
std::vector<std::string> UIFocusScope::addGrid(const std::string& group, const std::vector<UIFocusEntrySpec>& specs)
{
    // Column by column: the registration order is the order restoreFocus
    // tries entries in and the last tie-break of the searches.
    const std::vector<UIFocusEntrySpec> sorted = sortedByElementKey(specs, registrationCentreX);
    // Starts at the maximum so that the first element replaces it. Specs that registerSpec later
    // refuses still count towards the origin if they have an element.
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    for (const UIFocusEntrySpec& spec : sorted) {
        if (!spec.element)
            continue;
        top = std::min(top, registrationCentreY(*spec.element));
        left = std::min(left, registrationCentreX(*spec.element));
    }
    std::vector<std::string> names;
    for (const UIFocusEntrySpec& spec : sorted) {
        if (!spec.element)
            continue;  // skipped by registerSpec too; it has no position
        // Centres (100,50), (180,50) and (100,90) give row 0 column 0, row 0 column 80 and row 40
        // column 0. They are registered in the order first, third, second, because of the sort by
        // x.
        const UIFocusEntryLayout layout{group, clampToInt32(registrationCentreY(*spec.element) - top),
                                        clampToInt32(registrationCentreX(*spec.element) - left)};
        if (registerSpec(spec, layout))
            names.push_back(spec.name);
    }
    return names;
}

// Writes only Down links for the top row and Up links for the bottom row. Links need not be
// mutual: with top centres 100 and 300 and bottom centres 120, 200 and 320, the middle one links
// up to 100, but nothing links down to it.
void UIFocusScope::linkRowsVertically(const std::vector<std::string>& topNames,
                                      const std::vector<std::string>& bottomNames)
{
    // Drops names that are not registered or whose element is gone, so a link always starts and
    // ends at an entry with a position.
    const auto rowOf = [this](const std::vector<std::string>& names) {
        std::vector<RowLinkEntry> row;
        for (const std::string& name : names)
            if (const std::shared_ptr<Element> element = elementAt(find(name)))
                row.push_back({name, registrationCentreX(*element)});
        return row;
    };
    const std::vector<RowLinkEntry> top = rowOf(topNames);
    const std::vector<RowLinkEntry> bottom = rowOf(bottomNames);
    // nearestRowLinkEntry needs at least one entry to choose from, so an empty row on either side
    // leaves all links as they are.
    if (top.empty() || bottom.empty())
        return;
    for (const RowLinkEntry& entry : top)
        setNeighbour(entry.name, UIFocusDirection::Down, nearestRowLinkEntry(bottom, entry.centreX).name);
    for (const RowLinkEntry& entry : bottom)
        setNeighbour(entry.name, UIFocusDirection::Up, nearestRowLinkEntry(top, entry.centreX).name);
}

// Call this after the entries are registered, because names that are not yet in the scope are
// skipped. A neighbour that cannot be resolved leaves any earlier link in that direction
// unchanged.
void UIFocusScope::applyPanelNeighbours(const ConfigDrivenPanel& panel,
                                        const std::map<std::string, std::string>& entryOfComponent)
{
    // Counted over the whole panel before any link is made, so a component name used twice is
    // refused both as a start and as a target, wherever the second use stands.
    std::map<std::string, int> occurrences;
    for (const ConfigDrivenPanel::ComponentRecord& record : panel.componentRecords)
        if (!record.name.empty())
            ++occurrences[record.name];
    // The entry of a component named once in the file, mapped and
    // registered; empty otherwise.
    const auto entryOf = [&](const std::string& component) -> std::string {
        const auto count = occurrences.find(component);
        const auto mapped = entryOfComponent.find(component);
        if (count == occurrences.end() || count->second != 1 || mapped == entryOfComponent.end() ||
            mapped->second.empty() || find(mapped->second) < 0)
            return {};
        return mapped->second;
    };
    for (const ConfigDrivenPanel::ComponentRecord& record : panel.componentRecords) {
        const std::string entry = entryOf(record.name);
        if (entry.empty())
            continue;
        // Points at the strings inside record, which outlive this loop pass, so nothing is copied.
        const std::array<std::pair<UIFocusDirection, const std::string*>, kFocusDirectionCount> neighbours{{
            {UIFocusDirection::Up, &record.controllerUp},
            {UIFocusDirection::Down, &record.controllerDown},
            {UIFocusDirection::Left, &record.controllerLeft},
            {UIFocusDirection::Right, &record.controllerRight},
        }};
        for (const auto& [direction, component] : neighbours) {
            if (component->empty())
                continue;
            const std::string neighbour = entryOf(*component);
            // Two components may map to the same entry; a link between them would point the entry
            // at itself.
            if (!neighbour.empty() && neighbour != entry)
                setNeighbour(entry, direction, neighbour);
        }
    }
}
