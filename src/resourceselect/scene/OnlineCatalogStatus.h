#pragma once

#include <cstdint>

// Where the selection scene's online catalog check stands.
enum class OnlineCatalogStatus : std::int32_t {
    NotStarted = 0,
    Checking = 1,
    Ready = 2,
    Unavailable = 3,
};
