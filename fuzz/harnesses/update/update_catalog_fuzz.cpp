// The online catalogs, downloaded from the mirrors. A result with issues
// always carries an empty catalog; a clean one holds schema version 1 and
// respects every cap (512 resources, 64 chain elements and 64 dependencies
// each, 128 program targets, 16 base URLs per release), with sound
// artifacts and dependencies that all name resources of the catalog.
// Every resource of a clean catalog is then planned in both modes, against
// installed records made from the catalog itself: a plan's total is the sum
// of its steps, and every step comes after the steps of its dependencies.
//
// Input: the catalog's text.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/catalog/CatalogParser.h"
#include "update/https/HttpsUrl.h"
#include "update/https/HttpsUrlList.h"
#include "update/planning/ResourceDownloadPlanner.h"

#include "resources/manager/ResourceManagerText.h"

#include <map>

namespace {

void checkArtifact(const OnlineUpdate::CatalogArtifact& artifact)
{
    FUZZ_REQUIRE(OnlineUpdate::isValidArtifactPath(artifact.path));
    FUZZ_REQUIRE(artifact.size > 0);
    FUZZ_REQUIRE(OnlineUpdate::isEightHexDigits(artifact.crc32) && asciiLowerCopy(artifact.crc32) == artifact.crc32);
}

void checkResource(const OnlineUpdate::Catalog& catalog, const std::string& key,
                   const OnlineUpdate::CatalogResource& resource)
{
    FUZZ_REQUIRE(OnlineUpdate::isValidCatalogIdentifier(resource.id) && asciiLowerCopy(resource.id) == key);
    checkArtifact(resource.artifact);
    FUZZ_REQUIRE(resource.incrementalChain.size() <= OnlineUpdate::kMaxChainElements);
    FUZZ_REQUIRE(resource.dependencies.size() <= OnlineUpdate::kMaxDependencies);
    if (resource.incrementalArtifact)
        checkArtifact(*resource.incrementalArtifact);
    if (!resource.incrementalChain.empty()) {
        FUZZ_REQUIRE(resource.incrementalArtifact && resource.incrementalChain.back() == *resource.incrementalArtifact);
        for (const auto& element : resource.incrementalChain)
            checkArtifact(element);
    }
    for (const std::string& dependency : resource.dependencies)
        FUZZ_REQUIRE(catalog.resources.contains(asciiLowerCopy(dependency)));
    FUZZ_REQUIRE(resource.release.empty() || catalog.releases.contains(resource.release));
}

void checkCleanCatalog(const OnlineUpdate::Catalog& catalog)
{
    FUZZ_REQUIRE(catalog.schemaVersion == 1);
    FUZZ_REQUIRE(catalog.resources.size() <= OnlineUpdate::kMaxResourceSections);
    FUZZ_REQUIRE(catalog.releases.size() <= OnlineUpdate::kMaxReleaseSections);
    FUZZ_REQUIRE(catalog.programs.size() <= OnlineUpdate::kMaxProgramTargets);
    for (const auto& [name, urls] : catalog.releases) {
        FUZZ_REQUIRE(!urls.empty() && urls.size() <= OnlineUpdate::kMaxUrlsPerList);
        for (const std::string& url : urls)
            FUZZ_REQUIRE(OnlineUpdate::isValidHttpsUrl(url) && url.back() == '/');
    }
    for (const auto& [key, resource] : catalog.resources)
        checkResource(catalog, key, resource);
    for (const auto& [target, release] : catalog.programs) {
        FUZZ_REQUIRE(release.target == target && release.version.status == SemanticVersionStatus::Ok);
        checkArtifact(release.artifact);
    }
    if (catalog.common)
        checkArtifact(catalog.common->artifact);
}

// Records of some resources, as an install would have left them: up to
// date, part of the chain applied, without the folder, or from elsewhere.
OnlineUpdate::InstalledResourceArtifactMap installedRecordsFor(const OnlineUpdate::Catalog& catalog)
{
    OnlineUpdate::InstalledResourceArtifactMap installed;
    std::size_t index = 0;
    for (const auto& [key, resource] : catalog.resources) {
        OnlineUpdate::InstalledResourceArtifacts record;
        record.installedArtifactCrc32 = index % 4 == 3 ? "ffffffff" : resource.artifact.crc32;
        record.installDirectoryExists = index % 4 != 2;
        if (resource.incrementalArtifact && index % 3 == 0)
            record.installedIncrementalArtifactCrc32 = resource.incrementalArtifact->crc32;
        for (std::size_t i = 0; i < resource.incrementalChain.size() && i < index % 5; ++i)
            record.installedIncrementalChainCrc32s.push_back(resource.incrementalChain[i].crc32);
        if (index % 4 != 0)
            installed.emplace(index % 2 == 0 ? resource.id : key, record);
        ++index;
    }
    return installed;
}

void checkPlan(const OnlineUpdate::Catalog& catalog, const OnlineUpdate::CatalogResource& requested,
               const OnlineUpdate::ResourceDownloadPlan& plan)
{
    using Status = OnlineUpdate::ResourceDownloadPlanStatus;
    // A clean catalog has every dependency and no cycle.
    FUZZ_REQUIRE(plan.status != Status::ResourceNotFound && plan.status != Status::EngineVersionInvalid &&
                 plan.status != Status::DependencyCycleFound);
    FUZZ_REQUIRE((plan.status == Status::ResourceOnlyRequested) == requested.resourceOnly);
    if (plan.status != Status::Planned) {
        FUZZ_REQUIRE(plan.steps.empty() && plan.totalBytes == 0);
        return;
    }
    std::uint64_t total = 0;
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const auto& step = plan.steps[i];
        const auto& entry = *step.entry;
        FUZZ_REQUIRE(!__builtin_add_overflow(total, step.downloadBytes, &total));
        FUZZ_REQUIRE(position.emplace(asciiLowerCopy(entry.id), i).second);
        FUZZ_REQUIRE(step.firstChainIndex == 0 || step.firstChainIndex < entry.incrementalChain.size());
        if (step.kind == OnlineUpdate::ResourceDownloadStepKind::FullOnly)
            FUZZ_REQUIRE(!entry.incrementalArtifact && entry.incrementalChain.empty());
    }
    // A dependency that has a step has it before the step of what needs it.
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        for (const std::string& dependency : plan.steps[i].entry->dependencies) {
            const auto at = position.find(asciiLowerCopy(dependency));
            FUZZ_REQUIRE(at == position.end() || at->second < i);
        }
    }
    FUZZ_REQUIRE(total == plan.totalBytes);
    FUZZ_REQUIRE(plan.steps.size() <= catalog.resources.size());
}

void planEveryResource(const OnlineUpdate::Catalog& catalog)
{
    const OnlineUpdate::InstalledResourceArtifactMap installed = installedRecordsFor(catalog);
    for (const auto& [key, resource] : catalog.resources) {
        for (const auto mode : {OnlineUpdate::RequestedResourceDownloadMode::Automatic,
                                OnlineUpdate::RequestedResourceDownloadMode::Full}) {
            const auto plan = OnlineUpdate::planResourceDownload(catalog, resource.id, "1.2.7", installed, mode);
            checkPlan(catalog, resource, plan);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > OnlineUpdate::kMaxCatalogBytes + 1)
        return -1;
    const auto result = OnlineUpdate::parseCatalog(reinterpret_cast<const char*>(data), size);
    if (result.issues.empty()) {
        checkCleanCatalog(result.catalog);
        planEveryResource(result.catalog);
        return 0;
    }
    const OnlineUpdate::Catalog& catalog = result.catalog;
    FUZZ_REQUIRE(catalog.resources.empty() && catalog.programs.empty() && catalog.releases.empty() &&
                 !catalog.common);
    bool textLevelOnly = true;
    for (const auto& issue : result.issues)
        textLevelOnly = textLevelOnly && static_cast<int>(issue.code) <= 5;
    FUZZ_REQUIRE(textLevelOnly || catalog.schemaVersion == 0);
    return 0;
}
