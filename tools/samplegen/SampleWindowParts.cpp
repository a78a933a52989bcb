/*
 * Offers free helpers that turn values into pack files, INI sections, menu entries and framed
 * pictures; they keep no state, so they can be called in any order.
 */
#include "SampleWindowParts.h"

namespace SampleGen {

SampleFile sampleTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string sampleInitSection(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

std::string sampleMenuComponent(int number, const std::string& type, const std::string& name,
                                const std::string& folder, const std::string& file)
{
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name + "\r\nfile=ini\\ui\\" +
           folder + "\\" + file + "\r\n";
}

SpriteFixtures::SpriteFrame sampleRimmedBox(int width, int height, std::uint32_t fill, std::uint32_t rim,
                                            int rimWidth)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    // Each factor is widened before multiplying, so the product is not computed in int.
    frame.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A rim width of 0 leaves only fill. With width 5 and rim 2 just column 2 can be fill,
            // and a rim of half the size or more covers everything.
            const bool edge = x < rimWidth || y < rimWidth || x >= width - rimWidth || y >= height - rimWidth;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    return frame;
}

}  // namespace SampleGen
