#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Scripts, data files and menus name sounds, music and videos loosely: with
// or without their folder, with either separator, with the extension of
// another format and in any letter case. These helpers turn such a name into
// resource paths below a media folder. Paths produced here use "\" as the
// separator (the file layer accepts both). Invalid names give an empty path
// or an empty list and log nothing: the caller's load reports the miss.
// Stateless; callable from any thread.

// Every "\" becomes "/", then leading "/" bytes go, then leading "./" pairs.
std::string normalizeMediaPath(std::string_view path);
// The normalised folder with one trailing "/" (empty stays empty).
std::string mediaFolderWithSlash(std::string_view folder);
// Every "/" becomes "\".
std::string toBackslashPath(std::string_view path);
// The name below the folder, unless the name (ignoring ASCII case) already
// starts with that folder.
std::string joinMediaPath(std::string_view folder, std::string_view name);

// The exact resource path of a sound effect, or empty for an invalid name.
std::string soundResourcePath(std::string_view name);

// Where a loosely named media file may lie, most likely first: the name as
// written when its extension is one of `extensions` (or it has none), then
// the file name as written, lower-cased, upper-cased and capitalised, each
// with every extension in order. Only the file name varies in case; the
// folders stay as written. No path appears twice.
std::vector<std::string> mediaFileCandidates(std::string_view folder, std::string_view name,
                                             const std::vector<std::string>& extensions);

// Picks the first of a list of resource paths that exists as a file, or
// returns an empty string.
using FirstExistingResourceLookup = std::function<std::string(const std::vector<std::string>&)>;

// The first candidate that exists; when none does, the first candidate (so
// the caller's load reports the miss under that name); empty without
// candidates. The form without a lookup asks the file layer.
std::string findMediaFile(std::string_view folder, std::string_view name, const std::vector<std::string>& extensions,
                          const FirstExistingResourceLookup& firstExisting);
std::string findMediaFile(std::string_view folder, std::string_view name, const std::vector<std::string>& extensions);

// Sound effects: "sound\" with ".wav". Videos: "video\" with ".avi", ".mp4",
// ".wmv", ".mpg" and ".mpeg".
std::string findWavSoundFile(std::string_view name);
std::string findWavSoundFile(std::string_view name, const FirstExistingResourceLookup& firstExisting);
std::string findVideoFile(std::string_view name);
std::string findVideoFile(std::string_view name, const FirstExistingResourceLookup& firstExisting);
