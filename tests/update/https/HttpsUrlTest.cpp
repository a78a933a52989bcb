/*
 * Checks the string rules for download addresses without a server or network: which HTTPS URLs and
 * relative artifact paths are valid, how a base URL and a path are joined and percent-encoded, and
 * how a comma-separated list is read. Tables pair an input with its verdict, and a failing row
 * prints its text. Output arguments are filled with "stale" beforehand to show that old content
 * does not survive. The length limits, 4096 bytes for a URL and 1024 for a path, are tried at the
 * limit and one byte past it.
 */
#include "update/https/HttpsUrl.h"
#include "update/https/HttpsUrlList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds a std::string and not a char pointer, so that a row can contain a zero byte. That row
// gives its length, 13, because the text would otherwise end at the zero.
struct UrlRuleCase {
    std::string text;
    bool valid;
};

TEST(HttpsUrlTest, AcceptsOnlyPlainHttpsUrls)
{
    const std::string longHost = "https://h/" + std::string(4096 - 10, 'a');
    const UrlRuleCase cases[] = {
        {"https://h/x", true},
        {"HTTPS://h/x", true},  // the scheme in any case
        {"https://h", true},    // 9 bytes, no path
        {"https://", false},    // the bare scheme
        {"http://h/x", false},
        {"ftp://h/x", false},
        {longHost, true},
        {longHost + "a", false},  // 4097 bytes
        {"https://user@h/x", false},
        {"https://h/a@b", true},  // "@" in the path
        {"https:///x", false},    // no authority
        {"https://h/a b", false},
        {"https://h/a\tb", false},
        {"https://h/a\x7F", false},
        {std::string("https://h/a\0b", 13), false},
        {"https://h/x?q=1", false},
        {"https://h/x#top", false},
        {"https://h/a\\b", false},
        {"https://h/\xE5\x89\x91\xE4\xBE\xA0", true},  // UTF-8 letters
        {"https://h/\xC0", false},                      // a lone lead byte
        {"https://h/\xED\xA0\x80", false},              // a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineUpdate::isValidHttpsUrl(c.text), c.valid) << '"' << c.text << '"';
}

TEST(HttpsUrlTest, AcceptsOnlyRelativeArtifactPaths)
{
    // A blank is allowed here but not in a URL, because buildArtifactUrl encodes it as %20 when
    // joining.
    const UrlRuleCase cases[] = {
        {"packs/game.zip", true},
        {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false},
        {"", false},
        {"/packs/game.zip", false},
        {"packs/", false},
        {"a//b", false},
        {"./a", false},
        {"a/./b", false},
        {"a/../b", false},
        {"..", false},
        {"a\\b", false},
        {"c:game.zip", false},
        {"a?b", false},
        {"a#b", false},
        {"packs/game 1.zip", true},  // a blank inside a segment
        {"Packs/GAME.ZIP", true},
        {"\xE5\x89\x91/a.zip", true},
        {"\xC0/a.zip", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineUpdate::isValidArtifactPath(c.text), c.valid) << '"' << c.text << '"';
}

TEST(HttpsUrlTest, ArtifactUrlsLieBesideTheCatalogOrUnderTheMirror)
{
    std::string fromCatalog;
    std::string fromFolder;
    // Everything after the last "/" of the base is replaced, so catalog.ini drops out, while a
    // base that ends in "/" is kept whole.
    ASSERT_TRUE(OnlineUpdate::buildArtifactUrl("https://h/mirror/catalog.ini", "packs/game 1.zip", fromCatalog));
    ASSERT_TRUE(OnlineUpdate::buildArtifactUrl("https://h/mirror/", "packs/game 1.zip", fromFolder));
    EXPECT_EQ(fromCatalog, "https://h/mirror/packs/game%201.zip");
    EXPECT_EQ(fromFolder, fromCatalog);

    std::string url;
    // "+" becomes %2B, while "~", "_", "-" and "." stay as they are. The "/" between segments is
    // kept, and the UTF-8 letter is encoded byte by byte as %E5%89%91.
    ASSERT_TRUE(OnlineUpdate::buildArtifactUrl("https://h/", "a+b~c_d-e.f/\xE5\x89\x91.zip", url));
    EXPECT_EQ(url, "https://h/a%2Bb~c_d-e.f/%E5%89%91.zip");
}

TEST(HttpsUrlTest, ArtifactUrlsRefuseWhatCannotBeFetched)
{
    std::string url = "stale";
    EXPECT_FALSE(OnlineUpdate::buildArtifactUrl("https://h", "a.zip", url));  // no "/" after the host
    EXPECT_EQ(url, "");
    EXPECT_FALSE(OnlineUpdate::buildArtifactUrl("http://h/", "a.zip", url));
    EXPECT_FALSE(OnlineUpdate::buildArtifactUrl("https://h/", "../a.zip", url));
    EXPECT_EQ(url, "");

    // A result one byte too long is refused but left built.
    const std::string base = "https://h/" + std::string(3063, 'b') + "/";
    // The base is 10 + 3063 + 1 = 3074 bytes, so a path of 1023 gives 4097. That path is valid in
    // itself, which leaves the joined length as the only reason to refuse.
    ASSERT_EQ(base.size() + 1023, 4097u);
    // Callers must go by the return value, since url is not empty after this kind of refusal.
    EXPECT_FALSE(OnlineUpdate::buildArtifactUrl(base, std::string(1023, 'a'), url));
    EXPECT_EQ(url.size(), 4097u);
    EXPECT_EQ(url, base + std::string(1023, 'a'));
    EXPECT_TRUE(OnlineUpdate::buildArtifactUrl(base, std::string(1022, 'a'), url));
    EXPECT_EQ(url.size(), 4096u);
}

}  // namespace

namespace {

// One list value read in one of the two forms; urls is the expected output and is empty for a
// refused value.
struct UrlListCase {
    std::string value;
    bool directoryForm;
    bool accepted;
    std::vector<std::string> urls;
};

TEST(HttpsUrlTest, UrlListsInFileAndDirectoryForm)
{
    // The directory form wants each URL to end in "/", and the file form refuses that ending.
    // Blanks around entries are trimmed and a repeated URL is kept once, at its first place, so
    // three entries give two. A value of blanks alone is an accepted empty list, but an empty
    // entry between commas or one bad URL refuses the whole value.
    const UrlListCase cases[] = {
        {"https://h/", false, false, {}},
        {"https://h/", true, true, {"https://h/"}},
        {"https://h/a", false, true, {"https://h/a"}},
        {"https://h/a", true, false, {}},
        {"https://h", false, false, {}},  // no "/" after the host
        {"https://h", true, false, {}},
        {"  ", true, true, {}},
        {"https://h/a/, https://h/b/ ,https://h/a/", true, true, {"https://h/a/", "https://h/b/"}},
        {"https://h/a/,,https://h/b/", true, false, {}},
        {"https://h/a/,http://h/b/", true, false, {}},
    };
    for (const auto& c : cases) {
        // The old entry shows that the list is replaced, not added to, on success and on refusal
        // alike.
        std::vector<std::string> urls = {"stale"};
        EXPECT_EQ(OnlineUpdate::parseHttpsUrlList(c.value, urls, c.directoryForm), c.accepted)
            << '"' << c.value << "\" directory form " << c.directoryForm;
        EXPECT_EQ(urls, c.urls) << '"' << c.value << '"';
    }
}

}  // namespace
