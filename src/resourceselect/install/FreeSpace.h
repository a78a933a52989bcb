#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

// The bytes available to this program on the file system of `path`; the
// error is set when it cannot be told. Everything that checks room for a
// download asks here, so a test can give the boundary cases.
std::uint64_t availableSpace(const std::filesystem::path& path, std::error_code& error);

// Test seam: answers for availableSpace; empty restores the real query.
void setAvailableSpaceForTesting(std::function<std::uint64_t(const std::filesystem::path&, std::error_code&)> answer);
