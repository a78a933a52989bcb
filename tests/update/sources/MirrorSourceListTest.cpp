/*
 * Pins which mirror source lists are accepted and what the parser leaves in its output. Small
 * builders make a valid text, a table varies one thing at a time, and each case checks the verdict
 * together with all three output fields. Acceptance is all or nothing: one bad URL, line or byte
 * refuses the whole list and leaves the output empty.
 */
#include "update/sources/MirrorSourceList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Urls = std::vector<std::string>;

struct SourceListCase {
    const char* name;
    std::string text;
    bool accepted;
    Urls resources;
    Urls applications;
};

// The applications key is written even when its list is empty, so an empty value is a normal
// input; only both lists being empty is refused.
std::string sources(const std::string& schema, const std::string& resources, const std::string& applications = "")
{
    return "[Sources]\nSchemaVersion=" + schema + "\nResourceCatalogUrls=" + resources +
           "\nApplicationCatalogUrls=" + applications + "\n";
}

std::string numberedUrls(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i == 0 ? "" : ",") + std::string("https://m") + std::to_string(i) + "/catalog.ini";
    return list;
}

// The parsed form of numberedUrls for the same count; the two must build the same URLs.
Urls numberedUrlList(int count)
{
    Urls urls;
    for (int i = 0; i < count; ++i)
        urls.push_back("https://m" + std::to_string(i) + "/catalog.ini");
    return urls;
}

// A list of `length` bytes: a valid one padded with a comment.
std::string sourceListPaddedTo(std::size_t length)
{
    // The open comment makes the padding harmless, so only the length decides. The length has to
    // exceed that of the valid text, or resize would cut the list itself.
    std::string text = sources("1", "https://a/c.ini") + ";";
    text.resize(length, 'x');
    return text;
}

TEST(MirrorSourceListTest, ReadsOnlyAcceptableLists)
{
    const std::string url = "https://a/catalog.ini";
    // The schema number is read leniently: "01", "0x1" and "1abc" all count as 1. 4294967297 is
    // 2^32 + 1 and would turn into 1 if cut to 32 bits, so its refusal shows that the value is not
    // truncated. Three copies of one URL collapse into one, while 17 different ones exceed the
    // limit of 16.
    const SourceListCase cases[] = {
        {"schema 1", sources("1", url), true, {url}, {}},
        {"schema 01", sources("01", url), true, {url}, {}},
        {"schema 0x1", sources("0x1", url), true, {url}, {}},
        {"schema 1abc", sources("1abc", url), true, {url}, {}},
        {"schema 2", sources("2", url), false, {}, {}},
        {"schema 4294967297", sources("4294967297", url), false, {}, {}},
        {"no schema", "[Sources]\nResourceCatalogUrls=" + url + "\n", false, {}, {}},
        {"65536 bytes", sourceListPaddedTo(65536), true, {"https://a/c.ini"}, {}},
        {"65537 bytes", sourceListPaddedTo(65537), false, {}, {}},
        {"a NUL", sources("1", url) + std::string(1, '\0'), false, {}, {}},
        {"bad UTF-8", sources("1", url) + ";\xC0\n", false, {}, {}},
        {"a bad line", sources("1", url) + "garbage\n", false, {}, {}},
        {"a byte-order mark", "\xEF\xBB\xBF" + sources("1", url), true, {url}, {}},
        {"names in any case", "[SOURCES]\nschemaversion=1\nresourcecatalogurls=" + url + "\n", true, {url}, {}},
        {"a host and a bare slash", sources("1", "https://h/"), false, {}, {}},
        {"a path", sources("1", "https://h/a"), true, {"https://h/a"}, {}},
        {"16 URLs", sources("1", numberedUrls(16)), true, numberedUrlList(16), {}},
        {"17 URLs", sources("1", numberedUrls(17)), false, {}, {}},
        {"one URL three times", sources("1", url + ", " + url + "," + url), true, {url}, {}},
        {"a trailing comma", sources("1", url + ","), false, {}, {}},
        {"a bad second list", sources("1", url, "http://a/app.ini"), false, {}, {}},
        {"only applications", sources("1", "", "https://a/app.ini"), true, {}, {"https://a/app.ini"}},
        {"both empty", sources("1", "", ""), false, {}, {}},
        {"other sections ignored", "[Other]\nX=1\n" + sources("1", url), true, {url}, {}},
    };
    for (const SourceListCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineUpdate::MirrorSourceList list;
        // Neither seeded value may survive: an accepted text replaces them, and a refused one has
        // to reset the version to 0 and empty the list.
        list.schemaVersion = 9;
        list.resourceCatalogUrls = {"stale"};
        // Passing pointer and size lets the case with a NUL reach the parser whole; a C string
        // would end before that byte.
        EXPECT_EQ(OnlineUpdate::parseMirrorSourceList(c.text.data(), c.text.size(), list), c.accepted);
        EXPECT_EQ(list.schemaVersion, c.accepted ? 1 : 0);
        EXPECT_EQ(list.resourceCatalogUrls, c.resources);
        EXPECT_EQ(list.applicationCatalogUrls, c.applications);
    }
}

TEST(MirrorSourceListTest, AnEmptyTextIsRefused)
{
    OnlineUpdate::MirrorSourceList list;
    EXPECT_FALSE(OnlineUpdate::parseMirrorSourceList("", 0, list));
    // A null pointer is refused even with a length of 5, so the length must not lead to a read.
    EXPECT_FALSE(OnlineUpdate::parseMirrorSourceList(nullptr, 5, list));
}

}  // namespace
