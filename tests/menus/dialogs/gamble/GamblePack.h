#pragma once

// A copy of the sample pack in a temporary folder, for the gamble menu's
// tests: each test changes one thing of the pack's skins (a file left out,
// a value written) and runs the menu over it.
//
//   GambleMenuTest::GamblePack pack;          // the sample pack with its skins
//   pack.remove("ini/ui/littlegame/arrowdn.ini");
//   GambleMenuTest::GambleWorld table(pack);
//
// GamblePack::plain() is the sample pack without any skin: every game in
// the built-in layout.
#include "Headless.h"
#include "TempDir.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace GambleMenuTest {

class GamblePack {
public:
    // The folders of the three skins.
    static constexpr std::string_view kLittleGameFolder = "ini/ui/littlegame";
    static constexpr std::string_view kDiceFolder = "ini/ui/dicegame";
    static constexpr std::string_view kFishFolder = "ini/ui/fishgame";

    enum class Skins { Sample, None };

    explicit GamblePack(Skins skins = Skins::Sample)
    {
        std::filesystem::copy(TestSupport::sampleAssetsRoot() / "sample", folder_ / "pack",
                              std::filesystem::copy_options::recursive);
        if (skins == Skins::None)
            for (const std::string_view skin : {kLittleGameFolder, kDiceFolder, kFishFolder})
                remove(skin);
    }
    GamblePack(const GamblePack&) = delete;
    GamblePack& operator=(const GamblePack&) = delete;

    // The sample pack without skins, made once for the test program.
    static const GamblePack& plain()
    {
        static const GamblePack pack(Skins::None);
        return pack;
    }

    // The pack root as the file layer takes it.
    std::string root() const { return (folder_ / "pack").string() + "/"; }
    std::filesystem::path file(std::string_view relative) const { return folder_ / "pack" / relative; }

    void remove(std::string_view relative) const { std::filesystem::remove_all(file(relative)); }
    void write(std::string_view relative, std::string_view text) const
    {
        folder_.writeFile("pack/" + std::string(relative), text);
    }
    std::string read(std::string_view relative) const { return folder_.readFile("pack/" + std::string(relative)); }
    // Replaces the first `from` of the file by `to`; false when it is not there.
    bool replace(std::string_view relative, std::string_view from, std::string_view to) const
    {
        std::string text = read(relative);
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            return false;
        text.replace(at, from.size(), to);
        write(relative, text);
        return true;
    }

private:
    TestSupport::TempDir folder_;
};

}  // namespace GambleMenuTest
