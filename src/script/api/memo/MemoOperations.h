#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LiveWorld;

// The scripts' memo entries, the partner index, clearing the variables and
// the player snapshots by name.
namespace MemoOperations {

// ---- Memo, partner index, snapshots ----

// Memo: one entry on top of the memo, "#name" replaced by the player's
// name; nothing for an empty text or without a memo.
void addMemo(LiveWorld& world, const std::string& text);

// DelMemo: removes the entry of that text, "#name" replaced likewise.
void removeMemo(LiveWorld& world, const std::string& text);

// ClearMemo.
void clearMemo(LiveWorld& world);

// Where the first partner of the live list stands in the pack's
// "partneridx.ini" ([Init] keys "1", "2", ...): the first key that
// names it or is missing. 0 without a partner, 1 when the table cannot
// be read or is empty.
std::int32_t partnerIndex(LiveWorld& world);

// GetPartnerIndex hands its answer through this variable; it keeps it.
inline constexpr const char* kPartnerIndexVariable = "__script_get_partner_index_result";

// ClearAllVar: every variable goes but the named ones, which keep their
// integer reading (0 for one that did not exist).
void clearVariablesExcept(LiveWorld& world, const std::vector<std::string>& names);

// The file number of a snapshot name: 0 for an empty name, blanks and
// "default" in any case; the name itself when it is a decimal 32-bit
// integer (white space around it, an optional sign); otherwise its
// 32-bit FNV-1a hash modulo 900000000 plus 100000, away from the small
// numbers of numbered saves. Independent of the locale.
std::int32_t snapshotIndex(std::string_view name);

// LoadPlayerSnapshot: loadPlayer of the name's snapshot index, failing
// as it does.
void loadPlayerSnapshot(LiveWorld& world, const std::string& name);

}  // namespace MemoOperations
