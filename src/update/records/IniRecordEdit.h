#pragma once

// Edits of one key in an installed pack's "game_profile.ini" or the common
// resources' "version.ini" that leave every other byte as it was: comments,
// blank lines, key order, letter case and each line's own ending. The files
// belong to the pack author; the update only adds or replaces its records.
//
// The text is bytes divided into lines at LF. A line's content excludes its
// LF and one CR right before it (and a CR at the very end of a last line
// without LF); its ending stays with it. White space is tab, LF, CR and
// space only. A section header is, after an optional UTF-8 byte order mark
// and trimming, "[" name "]" with nothing after the "]" but white space or a
// comment starting with ";" or "#", and a non-empty trimmed name. A key line
// is, trimmed, non-empty, not starting with ";", "#" or "[", and holds "="
// or ":"; its key is the trimmed text before the first of them and must not
// be empty. Keys before the first header belong to no section. Sections and
// keys compare ignoring ASCII case.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace OnlineUpdate {

// True and the name (a view into `line`) for a section header line; false
// and an empty view otherwise.
bool parseIniSectionHeader(std::string_view line, std::string_view& name);
// True and the key (a view into `line`) for a key line.
bool parseIniKeyLine(std::string_view line, std::string_view& key);

// `text` with every line of `key` in every occurrence of `section` replaced
// by key "=" value and that line's own ending. Where the key is missing the
// line goes just before the header that follows the section's first
// occurrence, or at the end of the last section; where the section is
// missing a blank line, its header and the key line are appended. New lines
// end in CR LF when the text holds CR LF anywhere, else in LF. `key` and
// `value` are written exactly as given.
std::string setIniValueText(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);
// `text` without the lines of `key` in any occurrence of `section`.
std::string removeIniKeyText(std::string_view text, std::string_view section, std::string_view key);

// The edits above written over `path` (writeWholeFileLimited: in one
// replacement step, refused when the result is empty or above `limit`).
// `current` is the file's content as last read. True when it was written;
// `removeIniKey` writes even when nothing was removed.
bool setIniValue(const std::filesystem::path& path, std::string_view current, std::uint64_t limit,
                 std::string_view section, std::string_view key, std::string_view value);
bool removeIniKey(const std::filesystem::path& path, std::string_view current, std::uint64_t limit,
                  std::string_view section, std::string_view key);

}  // namespace OnlineUpdate
