// The online catalogs, downloaded from the mirrors. A result with issues
// always carries an empty catalog; a clean one holds schema version 1 and
// respects every cap (512 resources, 64 chain elements and 64 dependencies
// each, 128 program targets, 16 base URLs per release), with sound
// artifacts and dependencies that all name resources of the catalog.
//
// Input: the catalog's text.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/catalog/CatalogParser.h"
#include "update/https/HttpsUrl.h"
#include "update/https/HttpsUrlList.h"

#include "resources/manager/ResourceManagerText.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > OnlineUpdate::kMaxCatalogBytes + 1)
        return -1;
    const auto result = OnlineUpdate::parseCatalog(reinterpret_cast<const char*>(data), size);
    if (result.issues.empty()) {
        checkCleanCatalog(result.catalog);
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
