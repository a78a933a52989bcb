/*
 * Checks how the catalog parser judges dependencies between resources, along with some faulty
 * program sections. Texts put together by the catalog builders go through parseCatalog, and the
 * issues are compared as a whole list, so their number, order and fields all count. A second test
 * uses a chain of 512 resources, once open and once closed into a ring.
 */
#include "CatalogTextBuilder.h"

#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OnlineUpdate::CatalogIssue;
using Code = OnlineUpdate::CatalogIssueCode;
using CatalogText::head;
using CatalogText::resource;

struct DependencyCase {
    const char* name;
    std::string text;
    std::vector<CatalogIssue> issues;
};

TEST(CatalogDependenciesTest, MissingDependenciesAndCyclesAreIssues)
{
    // A cycle is reported once, at the section whose dependency closes it: from a through c to d,
    // the C of d leads back to c, so d is named and the spelling C is kept. With a missing
    // dependency or a bad size in the catalog, that issue is listed and the cycle is not. The
    // order of ids ignores case, so a comes before B although B is written first; within one
    // section the order of the list holds.
    const DependencyCase cases[] = {
        {"a chain of dependencies", head() + resource("a", "Dependencies=b\n") + resource("b", "Dependencies=c\n") +
                                        resource("c"),
         {}},
        {"a and b depending on each other",
         head() + resource("a", "Dependencies=b\n") + resource("b", "Dependencies=a\n"),
         {{Code::DependencyCycle, "Resource.b", "Dependencies", "a"}}},
        {"a depending on itself in another case", head() + resource("a", "Dependencies=A\n"),
         {{Code::DependencyCycle, "Resource.a", "Dependencies", "A"}}},
        {"a longer cycle met from its middle",
         head() + resource("a", "Dependencies=c\n") + resource("c", "Dependencies=d\n") +
             resource("d", "Dependencies=C\n"),
         {{Code::DependencyCycle, "Resource.d", "Dependencies", "C"}}},
        {"a missing dependency hides a cycle elsewhere",
         head() + resource("a", "Dependencies=x\n") + resource("c", "Dependencies=d\n") +
             resource("d", "Dependencies=c\n"),
         {{Code::MissingDependency, "Resource.a", "Dependencies", "x"}}},
        {"missing dependencies in id order",
         head() + resource("B", "Dependencies=Gone, x\n") + resource("a", "Dependencies=y\n"),
         {{Code::MissingDependency, "Resource.a", "Dependencies", "y"},
          {Code::MissingDependency, "Resource.B", "Dependencies", "Gone"},
          {Code::MissingDependency, "Resource.B", "Dependencies", "x"}}},
        {"a size issue beside a cycle",
         head() + resource("a", "Dependencies=b\n", 0) + resource("b", "Dependencies=a\n"),
         {{Code::InvalidSize, "Resource.a", "Size", "0"}}},
        {"a program version of two numbers", head("ProgramTargets=linux\n") + CatalogText::program("linux", "1.2"),
         {{Code::InvalidVersion, "Program.linux", "Version", "1.2"}}},
        {"an empty program version", head("ProgramTargets=linux\n") + CatalogText::program("linux", ""),
         {{Code::MissingValue, "Program.linux", "Version", ""}}},
        {"a listed target without a section", head("ProgramTargets=linux\n"),
         {{Code::MissingValue, "Program.linux", "Version", ""},
          {Code::MissingValue, "Program.linux", "Artifact", ""},
          {Code::InvalidSize, "Program.linux", "Size", ""},
          {Code::InvalidCrc32, "Program.linux", "Crc32", ""}}},
    };
    for (const DependencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = OnlineUpdate::parseCatalog(c.text.data(), c.text.size());
        EXPECT_EQ(result.issues, c.issues);
        // A catalog with any issue must give no resources at all, not just leave out the faulty
        // ones. The comparison also demands the reverse, so a row without issues needs at least
        // one resource in its text.
        EXPECT_EQ(result.catalog.resources.empty(), !c.issues.empty());
    }
}

// The search keeps its own stack: a chain of 512 resources, each depending
// on the next, neither overflows nor is taken for a cycle; closing it at its
// far end is found there.
std::string chainOf512(const std::string& lastDependency)
{
    std::string text = head();
    for (int i = 0; i < 512; ++i) {
        // For i = 510 the next name is r511. For i = 511 the given name is used, and an empty one
        // leaves out the Dependencies line, so that the chain ends there.
        const std::string next = i + 1 < 512 ? "r" + std::to_string(i + 1) : lastDependency;
        text += resource("r" + std::to_string(i), next.empty() ? "" : "Dependencies=" + next + "\n");
    }
    return text;
}

TEST(CatalogDependenciesTest, TheLongestChainIsSearchedWithoutRecursion)
{
    const std::string open = chainOf512("");
    const auto clean = OnlineUpdate::parseCatalog(open.data(), open.size());
    EXPECT_TRUE(clean.issues.empty());
    EXPECT_EQ(clean.catalog.resources.size(), 512u);

    // Now r511 depends on r0, and the search that started at r0 meets it again after 512 steps.
    // The issue therefore names r511, the section that closes the ring, and not r0.
    const std::string closed = chainOf512("r0");
    const auto cycle = OnlineUpdate::parseCatalog(closed.data(), closed.size());
    EXPECT_EQ(cycle.issues, (std::vector<CatalogIssue>{{Code::DependencyCycle, "Resource.r511", "Dependencies", "r0"}}));
}

}  // namespace
