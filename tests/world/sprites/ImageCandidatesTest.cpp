// The resource paths an image name becomes, and the loader that walks them:
// the order of families and extensions, kind prefixes in any case, shadow
// and map sprite paths, refused names, and files that exist but do not
// decode.
#include "world/sprites/ImageCandidateLoader.h"
#include "world/sprites/ImageCandidates.h"

#include "engine/sprites/IMPImageFiles.h"
#include "platform/routing/RoutingState.h"

#include "SpriteFileWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;

// These folders use backslashes while the expected lists below use forward slashes, so the builder
// has to normalise them as well. For "hero.asf", the asf folder gives one path because the name
// already ends in .asf, while the mpc folder gives two: the name as written and then hero.mpc.
const List kCharacterExtras = {"asf\\interlude\\", "mpc\\interlude\\"};

struct CandidateCase {
    const char* what;
    std::string name;
    std::string kind;
    List extras;
    // Compared as a whole list, so order counts as much as content. An empty list is the answer
    // for a refused or empty name.
    List expected;
};

TEST(ImageCandidatesTest, NamesBecomeOrderedCandidateLists)
{
    // Within a family the name as written comes before the form with that family's own extension,
    // and a repeat is dropped. "mpc/goods/sword.mpc" already has the mpc extension, so that family
    // adds one path; the asf family then adds sword.mpc and sword.asf, three in all.
    const std::vector<CandidateCase> cases = {
        {"bare name: both category folders, each family's extension", "sword", "goods", {},
         {"asf/goods/sword", "asf/goods/sword.asf", "mpc/goods/sword", "mpc/goods/sword.mpc"}},
        {"the named MPC folder comes first", "mpc/goods/sword.mpc", "goods", {},
         {"mpc/goods/sword.mpc", "asf/goods/sword.mpc", "asf/goods/sword.asf"}},
        {"named ASF folder", "asf/goods/sword.mpc", "goods", {},
         {"asf/goods/sword.mpc", "asf/goods/sword.asf", "mpc/goods/sword.mpc"}},
        {"kind prefix in any case, the name's case kept", "Goods/Sword.png", "goods", {},
         {"asf/goods/Sword.png", "asf/goods/Sword.asf", "mpc/goods/Sword.png", "mpc/goods/Sword.mpc"}},
        {"shadow files get no extension variants", "asf/other/x.shd", "goods", {},
         {"asf/other/x.shd", "mpc/other/x.shd"}},
        {"extra folders for bare names", "hero.asf", "character", kCharacterExtras,
         {"asf/character/hero.asf", "mpc/character/hero.asf", "mpc/character/hero.mpc", "asf/interlude/hero.asf",
          "mpc/interlude/hero.asf", "mpc/interlude/hero.mpc"}},
        {"backslashes, a leading separator and ./", "\\.\\./sub\\sword", "goods", {},
         {"asf/goods/sub/sword", "asf/goods/sub/sword.asf", "mpc/goods/sub/sword", "mpc/goods/sub/sword.mpc"}},
        {"map sprites are not swapped", "mpc/map/tree.mpc", "goods", {}, {"mpc/map/tree.mpc"}},
        {"a path in another folder of a family swaps families", "asf/other/a.png", "goods", {},
         {"asf/other/a.png", "asf/other/a.asf", "mpc/other/a.png", "mpc/other/a.mpc"}},
        {"extra folders only for bare names", "character/hero", "character", kCharacterExtras,
         {"asf/character/hero", "asf/character/hero.asf", "mpc/character/hero", "mpc/character/hero.mpc"}},
        {"no duplicates when folders coincide", "x", "goods", {"asf\\goods\\", "asf/goods"},
         {"asf/goods/x", "asf/goods/x.asf", "mpc/goods/x", "mpc/goods/x.mpc"}},
        {"a \"..\" segment is refused", "../goods/sword", "goods", {}, {}},
        {"a \"..\" segment inside is refused", "sub/../../sword", "goods", {}, {}},
        {"an empty name", "", "goods", {}, {}},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Any kind other than "character" gets the goods folders, so a row with a third kind needs
        // its own branch here.
        const std::string folderA = c.kind == "character" ? "asf\\character\\" : "asf\\goods\\";
        const std::string folderB = c.kind == "character" ? "mpc\\character\\" : "mpc\\goods\\";
        EXPECT_EQ(buildImageCandidatePaths(c.name, c.kind, folderA, folderB, c.extras), c.expected);
    }
}

TEST(ImageCandidatesTest, SpritePathVariantsSpanBothFamilies)
{
    struct Case {
        std::string path;
        List expected;
    };
    // There is no kind or folder argument here, so the family is read from the start of the path,
    // in any case. "MPC\\npc\\a" keeps its capitals in its own two paths, while the swapped pair
    // starts with a lower-case asf. A path outside both families, such as ui/button.png, stays
    // alone and gains no extension variant.
    const std::vector<Case> cases = {
        {"asf/character/hero.asf", {"asf/character/hero.asf", "mpc/character/hero.asf", "mpc/character/hero.mpc"}},
        {"MPC\\npc\\a", {"MPC/npc/a", "MPC/npc/a.mpc", "asf/npc/a", "asf/npc/a.asf"}},
        {"asf/x.shd", {"asf/x.shd", "mpc/x.shd"}},
        {"mpc/map/tree.mpc", {"mpc/map/tree.mpc"}},
        {"asf/map", {"asf/map"}},
        {"ui/button.png", {"ui/button.png"}},
        {"/./asf/a.png", {"asf/a.png", "asf/a.asf", "mpc/a.png", "mpc/a.mpc"}},
        {"asf/../x", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(buildSpritePathVariants(c.path), c.expected);
    }
}

TEST(ImageCandidatesTest, PathHelpers)
{
    EXPECT_EQ(normalizeImagePath("\\./././Asf\\Goods\\x.ASF"), "Asf/Goods/x.ASF");
    // A ".." segment is not resolved to "b"; it empties the whole path, which is how callers see a
    // refusal.
    EXPECT_EQ(normalizeImagePath("a/../b"), "");
    // A folder comes back with exactly one trailing slash, so a name can be appended directly. An
    // empty folder stays empty rather than becoming "/".
    EXPECT_EQ(normalizeImageFolder("asf\\goods"), "asf/goods/");
    EXPECT_EQ(normalizeImageFolder("asf/goods/"), "asf/goods/");
    EXPECT_EQ(normalizeImageFolder(""), "");
    EXPECT_EQ(replaceImageExtension("a.b/c", ".mpc"), "a.b/c.mpc") << "a dot before the separator is no extension";
    // Only the extension changes; the backslash is left as it came.
    EXPECT_EQ(replaceImageExtension("a\\c.png", ".asf"), "a\\c.asf");
    List list;
    addUniqueImagePath(list, "a");
    // Empty strings are dropped as well as repeats, so three calls leave one entry.
    addUniqueImagePath(list, "");
    addUniqueImagePath(list, "a");
    EXPECT_EQ(list, List{"a"});
}

// A pack folder with sprite files; the loader and the engine's variant
// builder read from it.
class ImageCandidateLoaderTest : public testing::Test {
protected:
    void SetUp() override { File::setActivePackRoot(pack.path().string()); }
    void TearDown() override
    {
        // The builder and the pack root are set through free functions and outlive the fixture, so
        // both are cleared here; otherwise a later test would still see this one's settings.
        IMP::setSpritePathVariantBuilder(nullptr);
        File::setActivePackRoot("");
    }

    // An ASF sprite with `frames` frames, so a test can tell files apart.
    void addSprite(std::string_view path, int frames) { TestSupport::writeCountedAsf(pack, path, frames); }
    static std::size_t framesOf(const IMPImagePtr& image) { return TestSupport::framesOf(image); }

    TestSupport::TempDir pack;
};

TEST_F(ImageCandidateLoaderTest, FirstDecodingCandidateWins)
{
    // The list is built once and holds asf/goods/sword, asf/goods/sword.asf, mpc/goods/sword and
    // mpc/goods/sword.mpc. Only the stored files change from here on, so each new frame count
    // comes from the file just added.
    const List candidates = buildImageCandidatePaths("sword", "goods", "asf\\goods\\", "mpc\\goods\\", {});
    EXPECT_FALSE(loadFirstImageResourceCandidate(candidates)) << "nothing stored";

    // This path is not among the four candidates, so finding it shows that the loader looks beyond
    // the listed paths.
    addSprite("mpc/goods/sword.asf", 3);
    EXPECT_EQ(framesOf(loadFirstImageResourceCandidate(candidates)), 3u) << "found through the family swap";
    addSprite("mpc/goods/sword.mpc", 4);
    EXPECT_EQ(framesOf(loadFirstImageResourceCandidate(candidates)), 4u) << "the .mpc form comes before the swap";

    // A readable file that is no image is passed over.
    pack.writeFile("asf/goods/sword.asf", "not a sprite at all, just some text");
    // The text file sits at the second candidate, ahead of the four-frame sprite at the fourth, so
    // a failed decode must move the search on rather than end it.
    EXPECT_EQ(framesOf(loadFirstImageResourceCandidate(candidates)), 4u);
    addSprite("asf/goods/sword", 2);
    EXPECT_EQ(framesOf(loadFirstImageResourceCandidate(candidates)), 2u) << "the bare path is tried first";

    EXPECT_FALSE(loadFirstImageResourceCandidate({}));
    // The list builder would refuse this path, so it is handed straight to the loader, which must
    // give no image even though asf/goods/sword is stored by now.
    EXPECT_FALSE(loadFirstImageResourceCandidate({"../asf/goods/sword"}));
}

TEST_F(ImageCandidateLoaderTest, EngineFindsFamilyVariantsOnceTheBuilderIsInstalled)
{
    addSprite("mpc/character/hero.mpc", 2);
    addSprite("asf/map/tree.asf", 5);
    // The same path has to succeed once the builder is installed, so this miss must not be
    // remembered.
    EXPECT_FALSE(IMP::createIMPImage("asf/character/hero.asf", false)) << "the path alone without the builder";

    IMP::setSpritePathVariantBuilder(&buildSpritePathVariants);
    // The variants are tried in order: hero.asf under asf, hero.asf under mpc, then
    // mpc/character/hero.mpc, the only one stored, with two frames.
    EXPECT_EQ(framesOf(IMP::createIMPImage("asf/character/hero.asf", false)), 2u);
    EXPECT_EQ(framesOf(IMP::createIMPImage("asf/map/tree.asf", false)), 5u);
    // Its counterpart asf/map/tree.asf is stored and loads by its own path, so a family swap would
    // have found an image here.
    EXPECT_FALSE(IMP::createIMPImage("mpc/map/tree.mpc", false)) << "a map sprite path is tried alone";
}

}  // namespace
