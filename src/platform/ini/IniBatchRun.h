#pragma once

#include "INIReader.h"
#include "IniText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The run of batched calls on one section that INIReader gathers between
// beginBatch and endBatch (see INIReaderBatch.cpp).
struct INIReader::BatchRun {
    // One set or delete, its key in the document's stored form, in call
    // order.
    struct Call {
        std::string_view key;
        std::string_view value;
        bool erases;
    };
    struct SortKey {
        std::uint64_t head;
        std::size_t position;
    };
    // What storing a run came to: the keys and kinds of its calls in call
    // order, and which calls are stored (in key order) or erase their key.
    // The sections of a save file are each written by one writer in the same
    // order of calls, so a run that repeats the last one stores its calls
    // the same way without sorting them again, and its keys are not copied.
    struct PlannedCall {
        std::string_view key;
        bool erases;
    };
    struct Plan {
        std::vector<PlannedCall> calls;
        std::vector<std::size_t> stored;
        std::vector<std::size_t> erased;
    };

    // The keys and values of the batch, kept by the document's section map.
    std::shared_ptr<IniTextArena> store;
    // The section as the calls named it; valid while calls is not empty.
    std::string rawSection;
    std::vector<Call> calls;
    bool anySet = false;
    // The last run sorted; its keys lie in `store`.
    Plan plan;
    // Every call of the run so far repeats the plan's call at its place.
    bool followsPlan = true;
    // Reused for each run.
    std::vector<SortKey> order;
};
