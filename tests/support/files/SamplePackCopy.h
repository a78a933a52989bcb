#pragma once

// A copy of the sample pack in a temporary folder, for tests that change one
// thing of it (a file left out, a value written, a picture added) and make
// it the active pack. Header-only.
//
//   TestSupport::SamplePackCopy pack;
//   pack.write("ini/goods/test-armour.ini", "[Init]\r\nKind=1\r\nPart=Body\r\n");
//   File::setActivePackRoot(pack.root());
#include "Headless.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

class SamplePackCopy {
public:
    SamplePackCopy()
    {
        std::filesystem::copy(sampleAssetsRoot() / "sample", folder_ / "pack",
                              std::filesystem::copy_options::recursive);
    }
    SamplePackCopy(const SamplePackCopy&) = delete;
    SamplePackCopy& operator=(const SamplePackCopy&) = delete;

    // The pack root as the file layer takes it.
    std::string root() const { return (folder_ / "pack").string() + "/"; }
    void remove(std::string_view relative) const { std::filesystem::remove_all(folder_ / "pack" / relative); }
    void write(std::string_view relative, std::string_view text) const
    {
        folder_.writeFile("pack/" + std::string(relative), text);
    }
    // An ASF picture of one opaque colour (0xRRGGBB).
    void writePicture(std::string_view relative, int width, int height, std::uint32_t colour) const
    {
        SpriteFixtures::SpriteFrame frame{width, height, {}};
        frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            0xFF000000u | colour);
        const auto bytes = SpriteFixtures::encodeAsf(width, height, {frame}).bytes;
        folder_.writeFile("pack/" + std::string(relative), std::string(bytes.begin(), bytes.end()));
    }

private:
    TempDir folder_;
};

}  // namespace TestSupport
