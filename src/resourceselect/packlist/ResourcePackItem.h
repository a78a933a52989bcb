#pragma once

#include <string>

// What one card of the pack list shows: the row's name, a second line
// (author and version, or why the pack cannot be entered), whether it is the
// pack chosen last time and whether it is a game that can be downloaded.
struct ResourcePackItem {
    std::string title;
    std::string subtitle;
    bool recent = false;
    bool installable = false;
};
