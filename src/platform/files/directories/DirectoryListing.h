#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Listing directories held open by descriptor, and the entry collector used
// with path-based directory enumeration.

// Names in `anchorSlot` (without "." and ".."), sorted by bytes. With a
// limit, reading stops when one more name turns up after `limit` names;
// `overflow` is then set and the names read so far are returned. A
// directory of exactly `limit` names is no overflow. On a read error the
// list is empty and `ok` false. The anchor's own descriptor stays open.
std::vector<std::string> listDirectoryEntries(int anchorSlot, bool* ok = nullptr, uint64_t limit = 0,
                                              bool* overflow = nullptr);

// True when everything below the directory is a single-link regular file or
// a directory that is itself plain: no links, pipes, devices or hard links.
bool isPlainTreeAt(int directorySlot);

// State of collectDirectoryFileEntry across one enumeration.
struct DirectoryFileCollector {
    std::vector<std::string> names;  // regular files, as enumerated
    uint64_t limit = 0;              // 0 = none
    uint64_t count = 0;              // every entry considered
    bool overflow = false;
};

enum class DirectoryEnumeration {
    Continue,
    Stop,  // the enumeration ends successfully
};

// Callback for one entry of a directory enumeration: counts it against the
// limit and collects its name when it is a regular file. The file is looked
// up under its lower-case name, the name the file layer creates files with.
DirectoryEnumeration collectDirectoryFileEntry(DirectoryFileCollector* collector, const char* directoryName,
                                               const char* entryName);
