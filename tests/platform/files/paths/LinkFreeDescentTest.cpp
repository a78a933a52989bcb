/*
 * Checks a quick containment test that walks down from a root without meeting links, and the open
 * built on the same decision. The first test compares it, and the general containment check, with
 * a slow reference that resolves root and path in full, over every pairing of the listed roots and
 * relative paths. The other two pin down which path spellings are decided and what the open
 * reports and reads. A negative answer from the quick test means undecided, not outside.
 */
#include "files/AnchorFixture.h"

#include "platform/files/paths/LinkFreeDescent.h"
#include "platform/files/paths/PathResolution.h"

#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using LinkFreeDescentTest = AnchorFixture;

// Containment as found by resolving root and path in full: links resolved
// where the path exists, no link left in the rest.
bool resolvedFor(const std::string& text, fs::path& resolved)
{
    std::error_code error;
    // Resolves the part that exists and appends the rest as plain names, so a dangling link can
    // survive in the result under its own name. The walk below looks for that.
    resolved = fs::weakly_canonical(fs::path(text), error);
    if (error)
        return false;
    fs::path prefix;
    for (const fs::path& component : resolved) {
        prefix /= component;
        const fs::file_status status = fs::symlink_status(prefix, error);
        // This test has to come before the error test, because a missing entry may also set the
        // error code. Nothing can exist below a missing component, so no link can follow.
        if (status.type() == fs::file_type::not_found)
            return true;
        // A link still present here is one that could not be resolved, such as pack/dead, and a
        // file created through it could land outside.
        if (error || status.type() == fs::file_type::symlink)
            return false;
    }
    return true;
}

bool insideByFullResolution(const std::string& root, const std::string& path)
{
    fs::path resolvedRoot;
    fs::path resolvedPath;
    // Both sides must resolve before they are compared, so an unresolvable root such as deadRoot
    // contains nothing.
    return resolvedFor(root, resolvedRoot) && resolvedFor(path, resolvedPath) &&
           isPathWithin(resolvedRoot, resolvedPath);
}

TEST_F(LinkFreeDescentTest, AnswersAsTheFullResolution)
{
    makeFolder("pack/mpc/map");
    makeFile("pack/mpc/map/set.mpc");
    makeFile("pack/file");
    makeFolder("outside/deep");
    makeFile("outside/secret");
    makeLink("../outside", "pack/out");          // leads out
    makeLink("mpc", "pack/alias");               // stays inside
    makeLink("../outside/planted", "pack/dead");  // dangling, pointing out
    makeLink("loop", "pack/loop");
    makeLink("pack", "packLink");                // the root reached through a link
    makeLink("pack/mpc", "mpcLink");             // a root that is a folder of the pack
    makeLink("missing", "deadRoot");
    // The same folder appears under several spellings, next to roots that are links, a file,
    // missing or dangling, so that agreement does not hang on a tidy root.
    const std::vector<std::string> roots = {
        at("pack"), at("pack") + "/", at("pack") + "//", at("packLink"), at("packLink") + "/", at("mpcLink"),
        at("pack/mpc/.."), at("pack/./mpc"), at("pack/file"), at("missing"), at("deadRoot"), at("outside"),
    };
    const std::vector<std::string> relatives = {
        "mpc", "mpc/map/set.mpc", "mpc/map/new/deeper", "new", "file/below", "file/below/more", "map/set.mpc",
        "out", "out/secret", "out/new", "alias/map/set.mpc", "alias/new", "dead", "dead/below", "loop", "loop/x",
        "mpc/../out/secret", "mpc/../../outside/secret", "./mpc", "mpc//map", "mpc/", "..", "deep", "secret",
        "../pack/mpc", "",
    };
    for (const std::string& root : roots) {
        for (const std::string& relative : relatives) {
            // Joining without a separator matters too: pack and mpc give packmpc, a sibling that
            // merely begins with the root's text. With a root that ends in a separator, the first
            // form yields a doubled one instead.
            for (const std::string& path : {root + "/" + relative, root + relative}) {
                EXPECT_EQ(isInsideRoot(root, path), insideByFullResolution(root, path)) << root << " | " << path;
                // The check runs one way. The quick test may leave a contained path undecided, but
                // where it says yes the full resolution must agree.
                if (isLinkFreeDescent(root, path)) {
                    EXPECT_TRUE(insideByFullResolution(root, path)) << root << " | " << path;
                }
            }
        }
    }
}

TEST_F(LinkFreeDescentTest, DecidesOnlyPlainDescentsWithoutLinks)
{
    makeFolder("pack/mpc");
    makeFile("pack/mpc/set.mpc");
    makeFolder("outside");
    makeLink("../outside", "pack/out");
    makeLink("mpc", "pack/alias");
    makeLink("pack", "packLink");
    const std::string pack = at("pack");
    struct Case {
        std::string root;
        std::string path;
        bool decided;
    };
    // A missing tail or a file in a folder's place is still decided, since no link can lie beyond
    // it. Dots, doubled or trailing separators and relative roots are left undecided, even where
    // the path would end up inside.
    const Case cases[] = {
        {pack, pack + "/mpc/set.mpc", true},
        {pack + "/", pack + "/mpc/set.mpc", true},
        {at("packLink"), at("packLink") + "/mpc/set.mpc", true},
        {pack, pack + "/mpc/new/deeper", true},
        {pack, pack + "/mpc/set.mpc/below", true},
        {pack, pack + "/alias/set.mpc", false},  // a link, even one that stays inside
        {pack, pack + "/out/x", false},
        {pack, pack + "/mpc/../mpc/set.mpc", false},
        {pack, pack + "/./mpc", false},
        {pack, pack + "//mpc", false},
        {pack, pack + "/mpc/", false},
        {pack, pack, false},
        {pack, pack + "x/mpc", false},
        {pack + "/mpc/..", pack + "/mpc/../mpc", false},
        {at("missing"), at("missing") + "/x", false},
        {at("pack/mpc/set.mpc"), at("pack/mpc/set.mpc") + "/x", false},
        {"relative/pack", "relative/pack/x", false},
        {"/", "/tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLinkFreeDescent(c.root, c.path), c.decided) << c.root << " | " << c.path;
}

// The open that decides and reads in one step answers as the check does,
// and what it opens is the file the descent names.
TEST_F(LinkFreeDescentTest, OpensTheFileItDecidesOn)
{
    makeFolder("pack/mpc");
    makeFile("pack/mpc/set.mpc", "tiles");
    makeFolder("outside");
    makeFile("outside/secret", "secret");
    // The target counts from the link's own folder, pack/mpc, so two steps up reach the folder
    // that holds both pack and outside.
    makeLink("../../outside/secret", "pack/mpc/planted");
    makeLink("mpc", "pack/alias");
    makeLink("pack", "packLink");
    const std::string pack = at("pack");
    struct Case {
        std::string root;
        std::string path;
        LinkFreeOpen expected;
        std::string content;
    };
    const Case cases[] = {
        {pack, pack + "/mpc/set.mpc", LinkFreeOpen::Opened, "tiles"},
        {at("packLink") + "/", at("packLink") + "/mpc/set.mpc", LinkFreeOpen::Opened, "tiles"},
        {pack, pack + "/mpc/new.mpc", LinkFreeOpen::Missing, ""},
        {pack, pack + "/mpc/set.mpc/below", LinkFreeOpen::Missing, ""},
        {pack, pack + "/mpc/planted", LinkFreeOpen::Undecided, ""},
        {pack, pack + "/alias/set.mpc", LinkFreeOpen::Undecided, ""},
        {pack, pack + "/mpc/../mpc/set.mpc", LinkFreeOpen::Undecided, ""},
        {at("missing"), at("missing") + "/x", LinkFreeOpen::Undecided, ""},
    };
    for (const Case& c : cases) {
        int descriptor = -1;
        EXPECT_EQ(openLinkFreeDescent(c.root, c.path, O_RDONLY | O_CLOEXEC, descriptor), c.expected) << c.path;
        // Missing counts as decided: the descent met no link, there was just no file at its end.
        // Only Undecided must match a false answer from the check.
        EXPECT_EQ(c.expected != LinkFreeOpen::Undecided, isLinkFreeDescent(c.root, c.path)) << c.path;
        // A descriptor is handed out for Opened alone; in the other cases it stays negative and
        // there is nothing to read or close.
        ASSERT_EQ(descriptor >= 0, c.expected == LinkFreeOpen::Opened) << c.path;
        if (descriptor < 0)
            continue;
        // The buffer of 16 is longer than any expected content, so extra bytes in the file would
        // show up in the comparison.
        std::string read(16, '\0');
        const ssize_t count = ::read(descriptor, read.data(), read.size());
        ::close(descriptor);
        // A failed read returns -1 and is turned into length 0, which then fails against the
        // expected text instead of being cast to a huge size.
        read.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        EXPECT_EQ(read, c.content) << c.path;
    }
}

}  // namespace
