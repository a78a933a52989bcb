/*
 * Runs the download planner over tables of small catalogs and installed states and compares the
 * resulting plan: status, subject, steps in order and byte total. Each test loops over one table
 * and hands its rows to expectPlan, which parses the row's catalog text, applies an optional edit
 * and then plans. The tables cover dependency order and refusals, installed records, incremental
 * chains, and sums near the 64-bit limit.
 */
#include "CatalogTextBuilder.h"

#include "update/catalog/CatalogParser.h"
#include "update/planning/ResourceDownloadPlanner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using OnlineUpdate::InstalledResourceArtifactMap;
using OnlineUpdate::InstalledResourceArtifacts;
using Mode = OnlineUpdate::RequestedResourceDownloadMode;
using Status = OnlineUpdate::ResourceDownloadPlanStatus;
using Kind = OnlineUpdate::ResourceDownloadStepKind;
using CatalogText::resource;

// (id as the catalog writes it, kind, first chain index, bytes)
using PlannedStep = std::tuple<std::string, Kind, std::uint64_t, std::uint64_t>;

// Rows are initialised by position, so a new field belongs at the end, and a row that needs a late
// field must spell out the ones before it. The defaults describe a successful automatic plan; a
// refused row changes the status and expects no steps and zero bytes.
struct PlanCase {
    const char* name;
    std::string catalogText;
    std::string requested;
    InstalledResourceArtifactMap installed;
    std::vector<PlannedStep> steps;
    std::uint64_t totalBytes = 0;
    Status status = Status::Planned;
    std::string subject;
    Mode mode = Mode::Automatic;
    std::string engine = "1.2.7";
    // Changes the parsed catalog into one the parser would refuse.
    std::function<void(OnlineUpdate::Catalog&)> edit;
};

// The defaults give a record whose folder is present and which lists no chain, so a row spells out
// only what differs.
InstalledResourceArtifacts installed(const std::string& full, const std::string& incremental = "",
                                     bool folder = true, std::vector<std::string> chain = {})
{
    return {full, incremental, folder, std::move(chain)};
}

// A game whose chain holds five elements of 10, 20, 30, 40 and 50 bytes
// (CRC-32 0000000c1 to c5) beside a 1000-byte full archive.
std::string chainOfFive()
{
    // The entry's incremental archive repeats chain element 5 in path, size and CRC-32, so the end
    // of the chain and the latest incremental archive are the same file. The five elements add up
    // to 150 bytes, or 1150 with the full archive.
    std::string keys = CatalogText::incremental("inc/5.zip", 50, "000000c5") + "IncrementalChainCount=5\n";
    for (int i = 1; i <= 5; ++i)
        keys += CatalogText::chainElement(i, "inc/" + std::to_string(i) + ".zip", 10u * i, "000000c" + std::to_string(i));
    return CatalogText::head() + resource("g", keys, 1000, "0000f011");
}

// Gives the CRC-32s of the first count elements of chainOfFive. Keep count below 10, because a
// second digit would make the text nine characters long; 6 yields one element more than the
// catalog holds.
std::vector<std::string> chainCrcs(int count)
{
    std::vector<std::string> crcs;
    for (int i = 1; i <= count; ++i)
        crcs.push_back("000000C" + std::to_string(i));  // upper case: compared lower-cased
    return crcs;
}

// A one-element chain (7 bytes, CRC-32 000000d1) on a 100-byte full archive.
std::string chainOfOne()
{
    // The full archive's size and CRC-32 are left to the helper's defaults. The chain rows rely on
    // that CRC-32 being 0123abcd, as they expect the full archive to count as installed.
    return CatalogText::head() +
           resource("g", CatalogText::incremental("inc/1.zip", 7, "000000d1") + "IncrementalChainCount=1\n" +
                             CatalogText::chainElement(1, "inc/1.zip", 7, "000000d1"));
}

// The lookup with at() throws on an unknown key, so a mistyped row fails instead of adding an
// entry.
void addDependency(OnlineUpdate::Catalog& catalog, const std::string& key, const std::string& dependency)
{
    catalog.resources.at(key).dependencies.push_back(dependency);
}

std::vector<PlanCase> dependencyCases()
{
    // G needs a and b, and both need c, once written as C. The plan must hold c once and ahead of
    // both: c, a, b, G, with 4 + 2 + 3 + 1 = 10 bytes. Since a is resource-only, it may be a
    // dependency but not the request itself.
    const std::string shared = CatalogText::head() + resource("G", "Dependencies=a, b\n", 1) +
                               resource("a", "Dependencies=C\nResourceOnly=true\n", 2) +
                               resource("b", "Dependencies=c\n", 3) + resource("c", "", 4);
    // The rows that edit this catalog close a cycle or add a missing dependency after parsing. In
    // the cycle rows the subject is g even where the edit or the request says G, while a request
    // that is refused outright comes back as the caller wrote it.
    const std::string pair = CatalogText::head() + resource("g", "Dependencies=a\n", 1) + resource("a", "", 2);
    return {
        {"a dependency shared by two entries", shared, "g", {},
         {{"c", Kind::FullOnly, 0, 4}, {"a", Kind::FullOnly, 0, 2}, {"b", Kind::FullOnly, 0, 3}, {"G", Kind::FullOnly, 0, 1}},
         10},
        {"a game depending on itself", pair, "g", {}, {}, 0, Status::DependencyCycleFound, "g", Mode::Automatic,
         "1.2.7", [](auto& catalog) { addDependency(catalog, "g", "G"); }},
        {"two entries depending on each other", pair, "G", {}, {}, 0, Status::DependencyCycleFound, "g",
         Mode::Automatic, "1.2.7", [](auto& catalog) { addDependency(catalog, "a", "g"); }},
        {"a resource-only request", shared, "A", {}, {}, 0, Status::ResourceOnlyRequested, "A"},
        {"an unknown request", shared, "Nope", {}, {}, 0, Status::ResourceNotFound, "Nope"},
        {"an unknown dependency", pair, "g", {}, {}, 0, Status::ResourceNotFound, "Gone", Mode::Automatic, "1.2.7",
         [](auto& catalog) { addDependency(catalog, "a", "Gone"); }},
        {"an engine version of two numbers", pair, "g", {}, {}, 0, Status::EngineVersionInvalid, "", Mode::Automatic,
         "1.2"},
        {"a dependency needing a newer engine",
         CatalogText::head() + resource("g", "Dependencies=a\n") + resource("a", "MinimumEngineVersion=1.2.8\n"),
         "g", {}, {}, 0, Status::EngineTooOld, "a"},
        {"the requested game needing exactly this engine",
         CatalogText::head() + resource("g", "MinimumEngineVersion=1.2.7\n", 5), "g", {}, {{"g", Kind::FullOnly, 0, 5}},
         5},
    };
}

std::vector<PlanCase> recordCases()
{
    const std::string pair = CatalogText::head() + resource("g", "Dependencies=a\n", 1, "0000000a") +
                             resource("a", "", 2, "0000000b");
    // A missing, malformed or folderless install costs 100 + 30 = 130 bytes here, and a usable one
    // with another incremental CRC-32 only 30. In the malformed row the incremental CRC-32 does
    // match, but without a readable full CRC-32 it saves nothing.
    const std::string withIncremental =
        CatalogText::head() + resource("g", CatalogText::incremental("inc/g.zip", 30, "0000001c"), 100, "0000000a");
    // The key G and the upper-case 0000000A differ from the catalog only in case, so this record
    // also checks that ids and CRC-32s match regardless of it. Two records for one id count only
    // if they agree: in the last row G alone would match, yet the full archive is planned.
    const InstalledResourceArtifactMap upToDate = {{"G", installed("0000000A")}, {"a", installed("0000000b")}};
    return {
        {"a closure wholly up to date", pair, "g", upToDate, {}, 0},
        {"mode Full replans the requested game only", pair, "g", upToDate, {{"g", Kind::FullOnly, 0, 1}}, 1,
         Status::Planned, "", Mode::Full},
        {"an installed full archive that differs", pair, "g", {{"g", installed("0000000b")}, {"a", installed("0000000b")}},
         {{"g", Kind::FullOnly, 0, 1}}, 1},
        {"an incremental archive already applied", withIncremental, "g", {{"g", installed("0000000a", "0000001C")}}, {}, 0},
        {"an incremental archive to apply", withIncremental, "g", {{"g", installed("0000000a", "0000001b")}},
         {{"g", Kind::Incremental, 0, 30}}, 30},
        {"an incremental archive without the folder", withIncremental, "g",
         {{"g", installed("0000000a", "0000001b", false)}}, {{"g", Kind::FullThenIncremental, 0, 130}}, 130},
        {"nothing installed", withIncremental, "g", {}, {{"g", Kind::FullThenIncremental, 0, 130}}, 130},
        {"a malformed installed CRC-32", withIncremental, "g", {{"g", installed("0x00000a", "0000001c")}},
         {{"g", Kind::FullThenIncremental, 0, 130}}, 130},
        {"two identical records in two cases", pair, "g", {{"G", installed("0000000a")}, {"g", installed("0000000A")},
                                                          {"a", installed("0000000b")}},
         {}, 0},
        {"two different records in two cases", pair, "g", {{"G", installed("0000000a")}, {"g", installed("0000000b")},
                                                          {"a", installed("0000000b")}},
         {{"g", Kind::FullOnly, 0, 1}}, 1},
    };
}

// The first chain index is zero-based and equals the number of leading elements that match. With
// three of five applied, the step starts at index 3 and costs 40 + 50 = 90 bytes; if the second
// differs, it starts at 1 and costs 20 + 30 + 40 + 50 = 140. An installed chain longer than the
// catalog's restarts at 0, and without the folder the full archive is added.
std::vector<PlanCase> chainCases()
{
    const std::string five = chainOfFive();
    const std::string one = chainOfOne();
    // Builds 65 equal CRC-32s, one above the number that is read. With 65 the list is ignored and
    // the matching incremental CRC-32 alone leaves nothing to fetch; with 64 it is read, is longer
    // than the one-element chain, and so the 7 bytes are planned again.
    std::vector<std::string> tooMany = chainCrcs(1);
    tooMany.resize(65, "000000d1");
    tooMany[0] = "000000d1";
    return {
        {"a chain applied up to element 3 of 5", five, "g", {{"g", installed("0000F011", "000000c3", true, chainCrcs(3))}},
         {{"g", Kind::Incremental, 3, 90}}, 90},
        {"the same without the folder", five, "g", {{"g", installed("0000f011", "000000c3", false, chainCrcs(3))}},
         {{"g", Kind::FullThenIncremental, 0, 1150}}, 1150},
        {"a diverging chain", five, "g",
         {{"g", installed("0000f011", "000000c3", true, {"000000c1", "000000ff", "000000c3"})}},
         {{"g", Kind::Incremental, 1, 140}}, 140},
        {"an installed chain longer than the catalog's", five, "g",
         {{"g", installed("0000f011", "000000c5", true, chainCrcs(6))}}, {{"g", Kind::Incremental, 0, 150}}, 150},
        {"the same without the folder", five, "g", {{"g", installed("0000f011", "000000c5", false, chainCrcs(6))}},
         {{"g", Kind::FullThenIncremental, 0, 1150}}, 1150},
        {"the whole chain applied", five, "g", {{"g", installed("0000f011", "000000c5", true, chainCrcs(5))}}, {}, 0},
        {"the whole chain applied but not its last archive", five, "g",
         {{"g", installed("0000f011", "000000c4", true, chainCrcs(5))}}, {{"g", Kind::Incremental, 4, 50}}, 50},
        {"the whole chain in mode Full", five, "g", {{"g", installed("0000f011", "000000c5", true, chainCrcs(5))}},
         {{"g", Kind::FullThenIncremental, 0, 1150}}, 1150, Status::Planned, "", Mode::Full},
        {"a one-element chain applied as an incremental archive", one, "g", {{"g", installed("0123abcd", "000000D1")}},
         {}, 0},
        {"65 installed chain CRC-32s are ignored", one, "g", {{"g", installed("0123abcd", "000000d1", true, tooMany)}},
         {}, 0},
        {"64 installed chain CRC-32s are read", one, "g",
         {{"g", installed("0123abcd", "000000d1", true, std::vector<std::string>(tooMany.begin(), tooMany.begin() + 64))}},
         {{"g", Kind::Incremental, 0, 7}}, 7},
    };
}

std::vector<PlanCase> overflowCases()
{
    // Two halves make 2^64, which would wrap to 0 in 64 bits, so the sum must be refused both
    // within one step and across steps. Taking one byte off gives 2^64 - 1, the largest total that
    // still fits.
    const std::uint64_t half = std::uint64_t{1} << 63;
    return {
        {"a plan total past 2^64", CatalogText::head() + resource("g", "Dependencies=a\n", half) + resource("a", "", half),
         "g", {}, {}, 0, Status::SizeOverflow, "g"},
        {"a step past 2^64",
         CatalogText::head() + resource("g", CatalogText::incremental("i.zip", half, "00000001"), half), "g", {}, {}, 0,
         Status::SizeOverflow, "g"},
        {"a plan total of exactly 2^64 - 1",
         CatalogText::head() + resource("g", "Dependencies=a\n", half) + resource("a", "", half - 1), "g", {},
         {{"a", Kind::FullOnly, 0, half - 1}, {"g", Kind::FullOnly, 0, half}}, UINT64_MAX},
    };
}

// A failed ASSERT leaves only this function, so the calling loop still runs the remaining rows;
// the trace names the row that failed.
void expectPlan(const PlanCase& c)
{
    SCOPED_TRACE(c.name);
    auto parsed = OnlineUpdate::parseCatalog(c.catalogText.data(), c.catalogText.size());
    ASSERT_TRUE(parsed.issues.empty());
    // The edit has to come after parsing, since the text must first parse without issues.
    if (c.edit)
        c.edit(parsed.catalog);
    const auto plan = OnlineUpdate::planResourceDownload(parsed.catalog, c.requested, c.engine, c.installed, c.mode);
    EXPECT_EQ(plan.status, c.status);
    EXPECT_EQ(plan.requestedId, c.requested);
    EXPECT_EQ(plan.subjectId, c.subject);
    std::vector<PlannedStep> steps;
    for (const auto& step : plan.steps)
        steps.emplace_back(step.entry->id, step.kind, step.firstChainIndex, step.downloadBytes);
    // Comparing whole lists checks the install order as well as the contents, and the ids must
    // match the catalog's spelling, such as G for a request of g.
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(plan.totalBytes, c.totalBytes);
}

TEST(ResourceDownloadPlannerTest, DependenciesAreVisitedOnceInInstallOrder)
{
    for (const PlanCase& c : dependencyCases())
        expectPlan(c);
}

TEST(ResourceDownloadPlannerTest, InstalledRecordsDecideWhatIsFetched)
{
    for (const PlanCase& c : recordCases())
        expectPlan(c);
}

TEST(ResourceDownloadPlannerTest, IncrementalChainsBuildOnWhatIsApplied)
{
    for (const PlanCase& c : chainCases())
        expectPlan(c);
}

TEST(ResourceDownloadPlannerTest, ByteSumsNeverWrap)
{
    for (const PlanCase& c : overflowCases())
        expectPlan(c);
}

}  // namespace
