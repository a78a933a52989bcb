#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The drops a dying character leaves, worked out without touching the
// world, so that the choice can be tested and fuzzed on its own: the generic
// pickups chosen by level, and the objects a drop table (`DropIni`) lists
// with its odds, groups and counts.
namespace DeathDrops {

// Drop tables are small text files; a bigger one is not read.
inline constexpr std::int32_t kTableReadLimit = 1024 * 1024;
inline constexpr std::int32_t kMaxTableEntries = 4096;
inline constexpr std::int32_t kMaxEntryCount = 1024;
// The most objects one table may leave.
inline constexpr std::size_t kMaxDropObjects = 4096;

// The generic pickups: 0 weapon, 1 armour, 2 money, 3 medicine.
const char* pickupTemplate(std::int32_t pick);
// The script set on a generic pickup dropped at that drop level.
std::string pickupScript(std::int32_t pick, std::int32_t dropLevel);

// How a drop table reaches the pack.
struct TableAccess {
    // The text of "ini\obj\" + name; false when it cannot be read.
    std::function<bool(const std::string& tableName, std::string& text)> readTable;
    // "ini\obj\" + name exists and is not empty.
    std::function<bool(const std::string& objectFile)> objectExists;
    // Without an engine every roll counts as success.
    bool rolls = true;
};

// The object files, in creation order, that a character with this
// `DropIni` leaves (one entry per object). Rolls go through the engine's
// random integers.
std::vector<std::string> planTableDrop(const std::string& dropIni, const TableAccess& access);

// The pack's drop tables and object files, as the live world reads them.
TableAccess packTableAccess(bool rolls);
// "ini\obj\" + name reads at least one byte.
bool objectIniExists(const std::string& objectFile);

}  // namespace DeathDrops
