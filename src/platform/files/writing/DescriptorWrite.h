#pragma once

#include <cstdint>

// Writes all `size` bytes of `data` to an open descriptor, retrying short
// writes and interrupted calls. False when a write fails or writes nothing.
bool writeAllBytes(int descriptor, const char* data, int32_t size);
