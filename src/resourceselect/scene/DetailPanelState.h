#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"

#include <cstdint>
#include <string>
#include <vector>

// What the detail panel shows of one row. A new selection starts from a
// fresh record, so nothing of the previous pack survives it.
struct DetailPanelState {
    std::int32_t selectedRowIndex = -1;  // the row shown, -1 when none
    std::int32_t selectedLocalIndex = -1;
    std::string title;
    // The title wrapped for a width, cached until the width or size change.
    std::int32_t titleWidth = 0;
    std::int32_t titleFontSize = 0;
    std::int32_t titleLineHeight = 0;
    std::uint64_t titleLayoutTime = 0;  // element time of the wrap, in ms
    std::vector<std::string> titleLines;
    std::string id;
    std::string currentVersion;
    std::string authorLine;
    std::string release;
    std::string status;
    std::string description;
    // The description wrapped into pages.
    std::int32_t descriptionWrapWidth = 0;
    std::vector<std::string> descriptionLines;
    std::int32_t descriptionPage = 0;
    std::int32_t descriptionLinesPerPage = 1;
    std::int32_t descriptionPageCount = 1;
    std::string onlineVersion;
    bool inCatalog = false;
    bool onlineOnly = false;
    bool sameVersion = false;
    bool localNewer = false;
    bool needsDownload = false;
    bool needsProgramUpdate = false;
    bool recent = false;
    bool descriptionLoaded = false;
    bool coverPresent = false;
    Image cover;
    // Where the description was last drawn: the wheel and swipes page it there.
    Rect descriptionHitRect;
};
