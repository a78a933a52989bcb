#pragma once

#include "RoutedResourcePath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Turns a resource path into the ordered roots a read tries, or the single
// route a write uses. No file is touched and no path is validated here; the
// public read and write operations validate first. Every relative path put
// into a candidate or route is a lower-case resource key.
//
// Reads: under an editor-run layout the overlay folder first, then the pack
// roots captured by the layout (save paths: only the layout's save folder);
// otherwise the pack roots in search order (save paths: only the per-pack
// save folder below the user-data root). Writes: the overlay or save folder
// under a layout; otherwise the active pack's folder or the save folder.

std::vector<RoutedResourcePath> resolveReadCandidates(std::string_view path);
std::vector<RoutedResourcePath> resolveSharedApplicationReadCandidates(std::string_view path);

// An empty root means no route (slot 0, or no root to write to). The state
// and generation the route was computed under go to the outputs given.
RoutedResourcePath resolveWriteRoute(std::string_view path, File::EditorRunFileLayoutState* state = nullptr,
                                     uint64_t* generation = nullptr);
RoutedResourcePath resolveSharedApplicationWriteRoute(std::string_view path, File::EditorRunFileLayoutState& state,
                                                      uint64_t& generation);

// Containment of a path in a candidate and the candidate's own full path,
// with symbolic links resolved: a link inside a pack that leads out of the
// pack is not followed. An empty string when the path would leave the root.
bool candidateContainsPath(const RoutedResourcePath& candidate, std::string_view path);
std::string candidateFullPath(const RoutedResourcePath& candidate);
