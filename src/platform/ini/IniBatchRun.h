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
    // order; the key's head beside it for sorting.
    struct Call {
        std::uint64_t head;
        std::string_view key;
        std::string_view value;
        bool erases;
    };
    struct SortKey {
        std::uint64_t head;
        std::size_t position;
    };

    // The keys and values of the batch, kept by the document's section map.
    std::shared_ptr<IniTextArena> store;
    // The section as the calls named it; valid while calls is not empty.
    std::string rawSection;
    std::vector<Call> calls;
    bool anySet = false;
    // Reused for each run.
    std::vector<SortKey> order;
    std::vector<std::string_view> erased;
};
