#pragma once

#include "platform/ini/INIReader.h"

#include <cstdint>
#include <memory>
#include <string>

// A character list read and checked, ready to be committed on the main
// thread. It owns its document, may be made on any thread and survives its
// commit (a list may be committed again, or dropped when a load is
// cancelled).
struct PreparedNpcList {
    // The parsed document; a compatible read keeps one that failed to parse.
    std::shared_ptr<INIReader> reader;
    // Sections "NPC000" onward that the commit builds.
    std::int32_t sectionCount = 0;
    // The list does not hold what its head promises (bad count, a gap, or
    // text that did not parse); the save loader reports it.
    bool countMismatch = false;
    // Every character built from the list refreshes its partner record:
    // lists read from bytes and from the pack's base save.
    bool refreshPartners = false;
    // The path the text came from, for messages.
    std::string sourceName;

    bool isValid() const { return reader != nullptr; }
};
