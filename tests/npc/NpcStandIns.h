#pragma once

// Stand-ins for what characters refer to before those classes exist:
// sprites made in memory, and shared pointers to effects and magics that
// own a small body of their own and are never dereferenced, so that the
// tests can watch a reference being dropped.

#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <memory>
#include <string>

class Effect;
class Magic;

namespace NpcTest {

// A sprite of `frames` frames over `directions` directions, `interval` ms a frame.
inline IMPImagePtr sprite(int frames, int directions = 1, int interval = 100)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames));
    return image;
}

// A pointer of type T that owns only a small body; alive until its last copy goes.
template <typename T>
std::shared_ptr<T> standIn()
{
    auto body = std::make_shared<long long>(0);
    return std::shared_ptr<T>(body, reinterpret_cast<T*>(body.get()));
}

// A 16-bit stereo PCM WAV file of `frames` frames of silence at 22050 Hz.
inline std::string silentWav(std::uint32_t frames)
{
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t dataBytes = frames * 4;
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(22050, 4);
    put(22050 * 4, 4);
    put(4, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    out.append(dataBytes, '\0');
    return out;
}

inline std::shared_ptr<Effect> standInEffect() { return standIn<Effect>(); }
inline std::shared_ptr<Magic> standInMagic() { return standIn<Magic>(); }

}  // namespace NpcTest
