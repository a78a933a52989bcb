#include "engine/sprites/SpriteBytes.h"
#include "engine/sprites/SpriteDecoders.h"
#include "engine/sprites/SpriteRunLength.h"

#include <algorithm>
#include <new>
#include <optional>

// MPC and SHD share one container: a 128-byte header (124 in a short
// variant), for MPC a palette, a table of one offset word per frame, then per
// frame a 20-byte header (length, width, height, two unused words) and its
// run-length data. Offsets are absolute or relative to the table's end.

namespace {

constexpr std::size_t kMpcFrameHeaderBytes = 20;

struct MpcHeader {
    std::int32_t frameCount = 0;
    std::int32_t directions = 0;
    std::int32_t paletteCount = 0;
    std::int32_t interval = 0;
    std::int32_t bottom = 0;
};

struct MpcTableLayout {
    std::size_t headerLength = 0;
    std::size_t tableEnd = 0;  // "E": where relative offsets count from
    bool relative = false;
};

// The first table word tells both the header length and the offset kind:
// 0 means relative offsets, the table's end means absolute ones.
std::optional<MpcTableLayout> findMpcTableLayout(const std::uint8_t* data, std::size_t size, std::int32_t frameCount,
                                                 std::int32_t paletteCount)
{
    for (const std::size_t headerLength : {std::size_t{128}, std::size_t{124}}) {
        const std::size_t tableStart = headerLength + 4 * static_cast<std::size_t>(paletteCount);
        const std::size_t tableEnd = tableStart + 4 * static_cast<std::size_t>(frameCount);
        if (size < tableEnd) {
            continue;
        }
        const std::int64_t first = readSpriteWord(data, tableStart);
        if (first == 0 || first == static_cast<std::int64_t>(tableEnd)) {
            return MpcTableLayout{headerLength, tableEnd, first == 0};
        }
    }
    return std::nullopt;
}

struct MpcFramePlan {
    std::size_t start = 0;      // of the 20-byte frame header
    std::size_t runLength = 0;  // run bytes after the frame header
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Reads every frame's start and measures its room up to the next larger
// start (or the end of the file); the length word must fit that room, either
// counting the run bytes only or the frame header too.
bool planMpcFrames(const std::uint8_t* data, std::size_t size, const MpcTableLayout& layout, std::int32_t frameCount,
                   std::vector<MpcFramePlan>& plans)
{
    const std::size_t tableStart = layout.tableEnd - 4 * static_cast<std::size_t>(frameCount);
    plans.resize(static_cast<std::size_t>(frameCount));
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const std::int32_t word = readSpriteWord(data, tableStart + 4 * i);
        if (word < 0) {
            return false;
        }
        const std::uint64_t start =
            static_cast<std::uint64_t>(word) + (layout.relative ? static_cast<std::uint64_t>(layout.tableEnd) : 0);
        if (start < layout.tableEnd || start > size || size - start < kMpcFrameHeaderBytes) {
            return false;
        }
        plans[i].start = static_cast<std::size_t>(start);
    }

    std::vector<std::size_t> starts(plans.size());
    std::transform(plans.begin(), plans.end(), starts.begin(), [](const MpcFramePlan& plan) { return plan.start; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::int64_t pixelTotal = 0;
    for (MpcFramePlan& plan : plans) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), plan.start);
        const std::int64_t room = static_cast<std::int64_t>((next == starts.end() ? size : *next) - plan.start);
        const std::int64_t lengthWord = readSpriteWord(data, plan.start);
        if (lengthWord < 0) {
            return false;
        }
        std::int64_t runLength = 0;
        if (room == lengthWord + static_cast<std::int64_t>(kMpcFrameHeaderBytes)) {
            runLength = lengthWord;
        } else if (lengthWord >= static_cast<std::int64_t>(kMpcFrameHeaderBytes) && lengthWord <= room) {
            runLength = lengthWord - static_cast<std::int64_t>(kMpcFrameHeaderBytes);
        } else {
            return false;
        }
        plan.runLength = static_cast<std::size_t>(runLength);
        if (runLength == 0) {
            continue;
        }
        plan.width = readSpriteWord(data, plan.start + 4);
        plan.height = readSpriteWord(data, plan.start + 8);
        if (plan.width < 1 || plan.height < 1) {
            return false;
        }
        // The total is within the cap before each addition, so it cannot overflow.
        pixelTotal += std::int64_t{plan.width} * plan.height;
        if (std::int64_t{plan.width} * plan.height > kMaxSpritePixels || pixelTotal > kMaxSpritePixels) {
            return false;
        }
    }
    return true;
}

bool decodeMpcContainer(const std::uint8_t* data, std::size_t size, bool shadow, DecodedSprite& result)
{
    if (data == nullptr || size < 128) {
        return false;
    }
    MpcHeader header;
    header.frameCount = readSpriteWord(data, 76);
    header.directions = readSpriteWord(data, 80);
    // SHD files carry no palette, whatever the palette word says.
    header.paletteCount = shadow ? 0 : readSpriteWord(data, 84);
    header.interval = readSpriteWord(data, 88);
    header.bottom = readSpriteWord(data, 92);
    if (header.frameCount < 1 || header.frameCount > kMaxSpriteFrames || header.paletteCount < 0 ||
        header.paletteCount > kMaxSpritePaletteEntries) {
        return false;
    }
    const std::optional<MpcTableLayout> layout =
        findMpcTableLayout(data, size, header.frameCount, header.paletteCount);
    if (!layout) {
        return false;
    }
    const SpritePalette palette(data + layout->headerLength, header.paletteCount);
    std::vector<MpcFramePlan> plans;
    if (!planMpcFrames(data, size, *layout, header.frameCount, plans)) {
        return false;
    }

    result.format = shadow ? SpriteFormatShd : SpriteFormatMpc;
    result.frameCount = header.frameCount;
    result.directions = header.directions < 1 ? 1 : header.directions;
    result.interval = header.interval;
    result.bottom = header.bottom;
    result.frames.resize(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const MpcFramePlan& plan = plans[i];
        if (plan.runLength == 0) {
            continue;  // blank, with size and offsets 0
        }
        DecodedSpriteFrame& frame = result.frames[i];
        frame.width = plan.width;
        frame.height = plan.height;
        frame.offsetX = plan.width / 2;
        frame.offsetY = clampToInt32(std::int64_t{plan.height} - header.bottom);
        frame.pixels.resize(static_cast<std::size_t>(plan.width) * static_cast<std::size_t>(plan.height));
        const std::span<const std::uint8_t> runs(data + plan.start + kMpcFrameHeaderBytes, plan.runLength);
        if (shadow) {
            decodeShdFrame(runs, plan.width, plan.height, frame.pixels);
        } else if (!decodeMpcFrame(runs, plan.width, plan.height, palette, frame.pixels)) {
            return false;
        }
    }
    return true;
}

bool decodeMpcGuarded(const std::uint8_t* data, std::size_t size, bool shadow, DecodedSprite& result)
{
    result = DecodedSprite{};
    try {
        return decodeMpcContainer(data, size, shadow, result);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool decodeMPC(const std::uint8_t* data, std::size_t size, DecodedSprite& result)
{
    return decodeMpcGuarded(data, size, false, result);
}

bool decodeSHD(const std::uint8_t* data, std::size_t size, DecodedSprite& result)
{
    return decodeMpcGuarded(data, size, true, result);
}
