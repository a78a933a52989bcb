#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The harnesses of the replay program, by name (fuzz/CMakeLists.txt writes
// the list).
struct ReplayHarness {
    std::string_view name;
    int (*entry)(const std::uint8_t* data, std::size_t size);
};

const std::vector<ReplayHarness>& replayHarnesses();
