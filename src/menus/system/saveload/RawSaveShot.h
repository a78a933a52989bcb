#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The raw save shot, a thumbnail form the save and load list reads beside
// picture files: "SAVESHOT", the width and the height as little-endian
// int32, four unread bytes, then width x height ARGB words stored
// little-endian, rows top to bottom. Extra bytes after the pixels are
// ignored. The file is user data, so every size is checked in 64 bits
// before anything is allocated.
struct RawSaveShot {
    static constexpr std::size_t kHeaderSize = 20;
    static constexpr std::int64_t kMaxPixels = 67'108'864;
    static constexpr std::size_t kMaxFileSize = 134'217'728;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // width x height, rows top to bottom
};

// The picture of a raw save shot; nothing for a file of fewer than 20 or
// more than 128 MiB bytes, another magic, a side below 1, more than
// 67,108,864 pixels or fewer pixel bytes than the sides need.
std::optional<RawSaveShot> readRawSaveShot(const std::uint8_t* data, std::size_t size);
