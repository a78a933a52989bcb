#pragma once

// The fixed ways in which the resource catalog compares ids, keys, folder
// names and namespaces. Every comparison of the catalog goes through these,
// so "the same Game.Id" or "sorted by name" means one thing everywhere.
//
// Case folding is ASCII only: A to Z become a to z and every other byte,
// including each byte of a multi-byte UTF-8 character, stays as it is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A to Z lower-cased; other bytes unchanged.
std::string catalogLower(std::string_view text);
// Tab, LF, CR and space removed at both ends; nothing else counts as blank
// (a no-break space or a vertical tab stays).
std::string catalogTrim(std::string_view text);

// catalogLower(text) equals `lowerKey` byte for byte; the key is taken as
// already folded.
bool matchesLowerKey(std::string_view lowerKey, std::string_view text);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);
// A total order: by the folded forms first, then by the bytes themselves,
// so two names tie only when they are identical ("Alpha" < "alpha" < "Beta").
bool lessIgnoreAsciiCase(std::string_view a, std::string_view b);

// Appends, in source order, each source string that no string of the target
// (including those this call appended) equals ignoring ASCII case.
void appendUniqueIgnoreCase(std::vector<std::string>& target, const std::vector<std::string>& source);

// Replaces `text` by its trimmed, lower-cased form and returns the UI profile
// it names ("VESK2", "TOLM", "LORUN"), or an empty string.
std::string canonicalUiProfile(std::string& text);
// "VESK2", "TOLM" or "LORUN" for game types 0, 1 and 2; empty otherwise.
std::string uiProfileForGameType(int32_t gameType);

// The save folder name of a namespace: the same rule as the file layer's
// safeFolderName, so both name the same folder. Backslashes in `text` are
// turned into "/" in place first.
std::string saveNamespaceFolderName(std::string& text);
