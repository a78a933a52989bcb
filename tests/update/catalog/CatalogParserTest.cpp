/*
 * Feeds parseCatalog whole catalog texts and compares the issues it returns, in content and order,
 * with a table. formatCases covers the rules for sections and keys, textCases the checks on the
 * text as a whole, and expectCase runs an entry of either. A parse without issues can have its
 * catalog inspected by the entry's own check; a parse with issues must leave the resources,
 * programs, releases and common entry empty. The small builders above the tables produce the long
 * numbered texts for the limits.
 */
#include "CatalogTextBuilder.h"

#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using OnlineUpdate::Catalog;
using OnlineUpdate::CatalogIssue;
using Code = OnlineUpdate::CatalogIssueCode;

struct CatalogCase {
    const char* name;
    // A std::string and not a C string, because one case holds a NUL byte and the length is passed
    // on to the parser.
    std::string text;
    // The full list in the order the parser reports it; empty means the text must parse cleanly.
    // The fields are the code, the section, the key and the value.
    std::vector<CatalogIssue> issues;
    // Checks the catalog of a clean parse.
    std::function<void(const Catalog&)> check;
};

// Writes count sections numbered from 0, each with the same body. A count of 2 with "Release.r"
// gives [Release.r0] and [Release.r1], so the names differ and only the number of sections can be
// at fault.
std::string numberedSections(int count, const std::string& prefix, const std::string& body)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[" + prefix + std::to_string(i) + "]\n" + body;
    return text;
}

// The same for complete resources r0, r1 and so on, which are sound one by one, so that 512 of
// them parse cleanly and 513 fail on the count alone.
std::string numberedResources(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += CatalogText::resource("r" + std::to_string(i));
    return text;
}

// Joins t0, t1 and so on with commas and without a trailing one: a count of 3 gives "t0,t1,t2". It
// serves for both the dependency and the target limits.
std::string numberedTargets(int count)
{
    std::string list;
    // The std::string around "t" is needed: the conditional yields a plain pointer, and two
    // pointers cannot be added.
    for (int i = 0; i < count; ++i)
        list += (i == 0 ? "" : ",") + std::string("t") + std::to_string(i);
    return list;
}

// Takes the text by value and changes the copy: each line feed becomes a carriage return, so the
// result has no line feed left.
std::string withCrOnlyLineEnds(std::string text)
{
    for (char& c : text) {
        if (c == '\n')
            c = '\r';
    }
    return text;
}

const std::string kRelease = "[Release.Main]\nArtifactBaseUrls=https://m/main/\n";
// Two sound elements, the last being inc/a2.zip with 20 bytes and CRC-32 00000002. A resource
// using this chain must name that same file as its incremental artifact.
const std::string kChain = "IncrementalChainCount=2\n" + CatalogText::chainElement(1, "inc/a1.zip", 10, "00000001") +
                           CatalogText::chainElement(2, "inc/a2.zip", 20, "00000002");

// Entries that fail show one broken rule at a time where possible, and near neighbours mark the
// borders. With a release, engine 1.2.2 is refused and 1.2.3 accepted, while 0.1.0 is fine without
// one. 512 resources pass and 513 do not. A chain count of 65 and a list of 65 dependencies are
// refused as a whole, with one issue carrying the full value and none for the single names. With
// 129 targets the count is the only issue: neither the missing program sections nor the unknown
// dependency is reported.
std::vector<CatalogCase> formatCases()
{
    using CatalogText::head;
    using CatalogText::resource;
    // Section names are matched without regard to case. In the file-form case the second section,
    // [release.X], has no line of its own, yet it is reported with the URL of [Release.x] and then
    // as a duplicate. Issue values are not uniform either: an unknown release and a key beyond the
    // chain count are reported in lower case, while a repeated dependency or chain path keeps its
    // spelling. IncrementalSize alone raises two issues because the three incremental keys belong
    // together and the size of 10 is itself valid.
    return {
        {"the [Catalog] section alone", head(), {},
         [](const Catalog& catalog) {
             EXPECT_EQ(catalog.schemaVersion, 1);
             EXPECT_TRUE(catalog.resources.empty() && catalog.programs.empty() && catalog.releases.empty());
             // Without a [Common] section the optional stays empty.
             EXPECT_FALSE(catalog.common);
         }},
        {"a sound resource", head() + resource("Foo", "Author=me\nReleaseNotes=notes\nResourceOnly=Yes\n"), {},
         [](const Catalog& catalog) {
             // The map key is the id in lower case, while the entry keeps the spelling of the
             // section name. That is why Foo and foo collide in the next case.
             ASSERT_EQ(catalog.resources.count("foo"), 1u);
             const auto& foo = catalog.resources.at("foo");
             EXPECT_EQ(foo.id, "Foo");
             EXPECT_EQ(foo.author, "me");
             EXPECT_EQ(foo.artifact, (OnlineUpdate::CatalogArtifact{"packs/Foo.zip", 100, "0123abcd"}));
             EXPECT_TRUE(foo.resourceOnly);
             // None of the incremental keys was given, which is allowed and leaves the optional
             // empty.
             EXPECT_FALSE(foo.incrementalArtifact);
         }},
        {"an id repeated in another case", head() + resource("Foo") + resource("foo"),
         {{Code::DuplicateEntry, "Resource.foo", "Game.Id", "foo"}}},
        {"an id that is no identifier", head() + "[Resource.a,b]\n", {{Code::InvalidId, "Resource.a,b", "Game.Id", "a,b"}}},
        {"a release and an engine below 1.2.3",
         head() + kRelease + resource("a", "Release=Main\nMinimumEngineVersion=1.2.2\n"),
         {{Code::InvalidVersion, "Resource.a", "MinimumEngineVersion", "1.2.2"}}},
        {"a release and engine 1.2.3", head() + kRelease + resource("a", "Release=MAIN\nMinimumEngineVersion=1.2.3\n"),
         {},
         [](const Catalog& catalog) {
             // Release=MAIN and [Release.Main] meet because both are stored in lower case, so the
             // resource's value can be used directly as a key into releases.
             EXPECT_EQ(catalog.resources.at("a").release, "main");
             EXPECT_EQ(catalog.releases.at("main"), std::vector<std::string>{"https://m/main/"});
         }},
        {"no release and engine 0.1.0", head() + resource("a", "MinimumEngineVersion=0.1.0\n"), {}},
        {"an unknown release", head() + resource("a", "Release=Other\nMinimumEngineVersion=1.3.0\n"),
         {{Code::InvalidRelease, "Resource.a", "Release", "other"}}},
        {"a release name that is a collection folder", head() + "[Release.Common]\nArtifactBaseUrls=https://m/\n",
         {{Code::InvalidRelease, "Release.Common", "Release", "common"}}},
        {"a release in file form", head() + "[Release.x]\nArtifactBaseUrls=https://m/a\n[release.X]\n",
         {{Code::InvalidStructure, "Release.x", "ArtifactBaseUrls", "https://m/a"},
          {Code::InvalidStructure, "release.X", "ArtifactBaseUrls", "https://m/a"},
          {Code::DuplicateEntry, "release.X", "Release", "x"}}},
        {"IncrementalSize alone", head() + resource("a", "IncrementalSize=10\n"),
         {{Code::MissingValue, "Resource.a", "IncrementalArtifact", ""},
          {Code::InvalidCrc32, "Resource.a", "IncrementalCrc32", ""}}},
        {"a sound chain", head() + resource("a", CatalogText::incremental("inc/a2.zip", 20, "00000002") + kChain),
         {},
         [](const Catalog& catalog) {
             const auto& a = catalog.resources.at("a");
             ASSERT_EQ(a.incrementalChain.size(), 2u);
             EXPECT_EQ(a.incrementalChain[0], (OnlineUpdate::CatalogArtifact{"inc/a1.zip", 10, "00000001"}));
             // The chain must end in the incremental artifact itself, compared exactly: inc/A2.zip
             // against inc/a2.zip is refused in a later case, although two chain paths that differ
             // only in case count as duplicates.
             EXPECT_EQ(a.incrementalChain[1], *a.incrementalArtifact);
         }},
        {"a third element's key beyond the count",
         head() + resource("a", CatalogText::incremental("inc/a2.zip", 20, "00000002") + kChain +
                                    "IncrementalChain3Artifact=inc/a3.zip\n"),
         {{Code::InvalidStructure, "Resource.a", "incrementalchain3artifact", ""}}},
        {"the last element differing in case",
         head() + resource("a", CatalogText::incremental("inc/A2.zip", 20, "00000002") + kChain),
         {{Code::InvalidStructure, "Resource.a", "IncrementalArtifact", "inc/A2.zip"}}},
        {"chain keys without a count", head() + resource("a", CatalogText::chainElement(1, "x.zip", 1, "00000001")),
         {{Code::MissingValue, "Resource.a", "IncrementalChainCount", ""}}},
        {"a chain count of 65", head() + resource("a", "IncrementalChainCount=65\n"),
         {{Code::InvalidStructure, "Resource.a", "IncrementalChainCount", "65"}}},
        {"a chain without an incremental artifact",
         head() + resource("a", "IncrementalChainCount=1\n" + CatalogText::chainElement(1, "x.zip", 1, "00000001")),
         {{Code::MissingValue, "Resource.a", "IncrementalArtifact", ""}}},
        {"a chain path repeated in another case",
         head() + resource("a", CatalogText::incremental("X.zip", 2, "00000002") + "IncrementalChainCount=2\n" +
                                    CatalogText::chainElement(1, "x.zip", 1, "00000001") +
                                    CatalogText::chainElement(2, "X.zip", 2, "00000002")),
         {{Code::DuplicateEntry, "Resource.a", "IncrementalChain2Artifact", "X.zip"}}},
        {"dependencies repeated in another case and empty",
         head() + resource("a", "Dependencies=b,,B\n") + resource("b"),
         {{Code::InvalidDependency, "Resource.a", "Dependencies", ""},
          {Code::InvalidDependency, "Resource.a", "Dependencies", "B"}}},
        {"65 dependencies", head() + resource("a", "Dependencies=" + numberedTargets(65) + "\n"),
         {{Code::InvalidDependency, "Resource.a", "Dependencies", numberedTargets(65)}}},
        {"an empty ProgramTargets", head("ProgramTargets=\n"), {}},
        {"an empty target between two",
         head("ProgramTargets=a,,b\n") + CatalogText::program("a") + CatalogText::program("b"),
         {{Code::InvalidStructure, "Catalog", "ProgramTargets", ""}}},
        {"a target in upper case", head("ProgramTargets=Linux\n"),
         {{Code::InvalidId, "Catalog", "ProgramTargets", "Linux"}}},
        {"a target twice", head("ProgramTargets=linux,linux\n") + CatalogText::program("linux"),
         {{Code::DuplicateEntry, "Catalog", "ProgramTargets", "linux"}}},
        {"program targets",
         head("ProgramTargets=linux, windows\n") + CatalogText::program("linux") + CatalogText::program("windows"), {},
         [](const Catalog& catalog) {
             // The blank after the comma in "linux, windows" is not part of the target's name.
             ASSERT_EQ(catalog.programs.size(), 2u);
             EXPECT_EQ(catalog.programs.at("linux").versionText, "1.3.0");
             // The text 1.3.0 is kept as written and also split into numbers, so minor is 3.
             EXPECT_EQ(catalog.programs.at("linux").version.minor, 3u);
         }},
        {"two [Common] sections",
         head() + "[Common]\nVersion=2\nArtifact=common.zip\nSize=9\nCrc32=0000000A\n[COMMON]\n",
         {{Code::DuplicateEntry, "COMMON", "Common", ""}}},
        {"a sound [Common]", head() + "[Common]\nVersion=2024 b\nArtifact=common.zip\nSize=9\nCrc32=0000000A\n", {},
         [](const Catalog& catalog) {
             ASSERT_TRUE(catalog.common);
             // The version of [Common] is free text and need not be a dotted number.
             EXPECT_EQ(catalog.common->version, "2024 b");
             // CRC-32 values are stored in lower case, so 0000000A in the file becomes 0000000a.
             EXPECT_EQ(catalog.common->artifact.crc32, "0000000a");
         }},
        {"sizes 0 and -1", head() + resource("a", "", 0) + resource("b", "IncrementalArtifact=i.zip\nIncrementalSize=-1\nIncrementalCrc32=00000001\n"),
         {{Code::InvalidSize, "Resource.a", "Size", "0"}, {Code::InvalidSize, "Resource.b", "IncrementalSize", "-1"}}},
        {"an upper-case CRC-32", head() + resource("a", "", 100, "ABCDEF12"), {},
         [](const Catalog& catalog) { EXPECT_EQ(catalog.resources.at("a").artifact.crc32, "abcdef12"); }},
        {"bad texts and paths",
         head() + resource("a", "Name=" + std::string(257, 'n') + "\nInstallDirectory=save\nArtifact=../a.zip\n"),
         {{Code::InvalidPath, "Resource.a", "InstallDirectory", "save"},
          {Code::InvalidText, "Resource.a", "Name", std::string(257, 'n')},
          {Code::InvalidPath, "Resource.a", "Artifact", "../a.zip"}}},
        {"CR-only line ends",
         withCrOnlyLineEnds(head("ProgramTargets=linux\n") + resource("a") + CatalogText::program("linux")), {},
         [](const Catalog& catalog) {
             EXPECT_TRUE(catalog.resources.empty());
             EXPECT_EQ(catalog.programs.size(), 1u);
         }},
        {"513 Resource sections", head() + numberedResources(513),
         {{Code::TooManyEntries, "Catalog", "Resource sections", ""}}},
        {"512 Resource sections", head() + numberedResources(512), {},
         [](const Catalog& catalog) { EXPECT_EQ(catalog.resources.size(), 512u); }},
        {"513 Release sections",
         head() + numberedSections(513, "Release.r", "ArtifactBaseUrls=https://m/\n"),
         {{Code::TooManyEntries, "Catalog", "Release sections", ""}}},
        {"129 targets and a missing dependency",
         head("ProgramTargets=" + numberedTargets(129) + "\n") + resource("a", "Dependencies=gone\n"),
         {{Code::TooManyEntries, "Catalog", "ProgramTargets", ""}}},
    };
}

// Cases that concern the text before its entries are read, each with a single issue, apart from
// the largest allowed text, which is clean. Schema 4294967297 is 2^32 + 1: cut to 32 bits it would
// become 1 and pass, so the number has to be checked at full width. A missing schema version is
// reported as 0.
std::vector<CatalogCase> textCases()
{
    // The semicolon opens an INI comment, so the x bytes that fill up the text have no meaning to
    // the parser and its length is the only thing under test.
    std::string tooLarge = CatalogText::head() + ";";
    tooLarge.resize(1048577, 'x');
    std::string largest = CatalogText::head() + ";";
    // 1048576 bytes is the largest size that is still accepted; the text above is one byte longer.
    largest.resize(1048576, 'x');
    return {
        {"an empty text", "", {{Code::EmptyText, "Catalog", "", ""}}},
        {"1048577 bytes", tooLarge, {{Code::TextTooLarge, "Catalog", "", ""}}},
        {"1048576 bytes", largest, {}},
        {"a NUL byte", CatalogText::head() + std::string(1, '\0'), {{Code::InvalidEncoding, "Catalog", "", ""}}},
        {"bad UTF-8", CatalogText::head() + ";\xE5\x89\n", {{Code::InvalidEncoding, "Catalog", "", ""}}},
        {"a bad INI line", CatalogText::head() + "garbage\n", {{Code::InvalidIniSyntax, "Catalog", "", ""}}},
        {"schema 2", "[Catalog]\nSchemaVersion=2\n", {{Code::UnsupportedSchemaVersion, "Catalog", "SchemaVersion", "2"}}},
        {"no schema", "[Catalog]\n", {{Code::UnsupportedSchemaVersion, "Catalog", "SchemaVersion", "0"}}},
        {"schema 4294967297", "[Catalog]\nSchemaVersion=4294967297\n",
         {{Code::UnsupportedSchemaVersion, "Catalog", "SchemaVersion", "4294967297"}}},
    };
}

// Runs one entry. The issues are compared as a whole list, so an extra issue, a missing one or
// another order fails the case.
void expectCase(const CatalogCase& c)
{
    SCOPED_TRACE(c.name);
    const auto result = OnlineUpdate::parseCatalog(c.text.data(), c.text.size());
    EXPECT_EQ(result.issues, c.issues);
    if (result.issues.empty()) {
        // Some clean entries have no check, and calling an empty std::function would throw.
        if (c.check)
            c.check(result.catalog);
        return;
    }
    // A catalog with issues is never partly used.
    EXPECT_TRUE(result.catalog.resources.empty() && result.catalog.programs.empty() &&
                result.catalog.releases.empty() && !result.catalog.common);
}

TEST(CatalogParserTest, FormatRulesRaiseTheirIssues)
{
    // The table is a temporary, but the range-based for keeps it alive until the loop ends, so the
    // references stay valid.
    for (const CatalogCase& c : formatCases())
        expectCase(c);
}

TEST(CatalogParserTest, TextLevelIssuesEndTheParse)
{
    for (const CatalogCase& c : textCases())
        expectCase(c);
}

// The same text is refused with UnsupportedSchemaVersion in textCases. The version read from it
// must still be found in the catalog, so a caller can tell which schema it met.
TEST(CatalogParserTest, TheSchemaVersionReadStaysAfterATextLevelIssue)
{
    const std::string text = "[Catalog]\nSchemaVersion=2\n";
    EXPECT_EQ(OnlineUpdate::parseCatalog(text.data(), text.size()).catalog.schemaVersion, 2);
    EXPECT_EQ(OnlineUpdate::parseCatalog(text.size(), text.data()).catalog.schemaVersion, 2);
    const std::string clean = CatalogText::head() + CatalogText::resource("a", "Size=0\n");
    // A Size of 0 is refused only after the schema has been accepted. The catalog is then expected
    // back at its defaults, schema version included: 0, where a clean parse gives 1.
    EXPECT_EQ(OnlineUpdate::parseCatalog(clean.data(), clean.size()).catalog.schemaVersion, 0);
}

}  // namespace
