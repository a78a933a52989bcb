#pragma once

#include <cstdint>
#include <string_view>

// Checks that a MAP file would load, keeping nothing: the same parse as a
// load, without tile sets.

// Reads the resource through the file layer (a file above 16 MiB is refused,
// not cut; a missing file is logged there) and parses it.
bool validateMapFile(std::string_view path);
bool validateMapBytes(const std::uint8_t* bytes, std::int32_t size);
