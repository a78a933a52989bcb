#pragma once

#include "SpriteFixtures.h"
#include "TempDir.h"

#include "engine/sprites/IMPImage.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace TestSupport {

// Writes an ASF sprite of `frames` 4 x 3 frames into the pack folder, so a
// test can tell which file a loader picked by its frame count.
inline void writeCountedAsf(TempDir& pack, std::string_view path, int frames)
{
    std::vector<SpriteFixtures::SpriteFrame> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(SpriteFixtures::makeAsfFrame(4, 3, i + 1));
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(4, 3, list).bytes;
    pack.writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The frame count of a loaded sprite; 0 for none.
inline std::size_t framesOf(const IMPImagePtr& image)
{
    return image ? image->frames.size() : 0;
}

}  // namespace TestSupport
