#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Data files name resources in any mix of upper and lower case, while pack
// folders may sit on a case-sensitive file system. After the exact
// lower-case path has been tried, these functions find the one directory
// entry whose name matches ignoring ASCII case, component by component.
// Names match when they are byte-wise equal after 'A'..'Z' become 'a'..'z';
// a name that matches two entries of one folder is ambiguous and matches
// nothing. Inside a directory cache scope (DirectoryCache.h) listings are
// read once per folder and thread.

// The existing path with every component named as on disk, or an empty
// string. A path that exists as given is returned unchanged; a resolved one
// is returned lexically normal. Relative paths start at the working folder.
std::string resolveCaseInsensitivePath(const std::string& path);

// The on-disk name of the one entry of the open directory that matches
// `name`, or an empty string.
std::string findEntryNameIgnoringCase(int directorySlot, std::string_view name);

// Walks the first `count` segments from the directory in `startSlot`, which
// the call takes over (the slot becomes -1) unless it refuses at once
// (empty start slot, or `count` beyond the segments). With `create` missing
// folders are made (mode 0700) and names must match exactly; otherwise,
// with `caseInsensitive`, a missing name is looked up ignoring case.
// `outSlot` receives the last directory opened (the start itself for a
// count of 0); `openedNames` the names actually opened.
bool openDirectoryChain(int& startSlot, const std::vector<std::string>& segments, size_t count, bool create,
                        bool caseInsensitive, int& outSlot, std::vector<std::string>* openedNames = nullptr);

// The "/"-separated segments of a route's relative path; empty when a
// segment is empty, "." or "..". One trailing "/" is allowed.
std::vector<std::string> splitRouteSegments(std::string_view path);

// The name with "\" turned into "/" and ASCII letters lower-cased.
std::string nameCompareKey(std::string_view name);
// True when some entry of `names` has the same compare key as `name`.
bool containsNameIgnoringCase(std::string_view name, const std::vector<std::string>& names);

// The text of a file-system path, or an empty string when it cannot be
// converted.
std::string filesystemPathText(const std::filesystem::path& path);
