/*
 * Turns each resource section into a catalog entry keyed by its lower-cased id. A bad or repeated
 * id drops the section at once, whereas faults in its values are recorded and the entry is still
 * added, so later steps can find it. Identity comes first, then the artifacts, the chain and the
 * dependencies. Whether a dependency exists isn't decided here, because it may name a section
 * further down the text.
 */
#include "update/catalog/CatalogParsing.h"

#include "update/catalog/CatalogIdentifier.h"
#include "update/catalog/CatalogValueRules.h"
#include "update/catalog/PackDirectoryName.h"
#include "update/text/CommaList.h"

#include "resources/manager/ResourceManagerText.h"

#include <set>

namespace OnlineUpdate {

namespace {
// Resources that name a release are served from its base URLs, which only
// programs from this version on know how to use.
SemanticVersion releaseEngineFloor()
{
    // The comparison is strict, so 1.2.2 falls below the floor and 1.2.3 meets it.
    SemanticVersion floor;
    floor.major = 1;
    floor.minor = 2;
    floor.patch = 3;
    return floor;
}

// The text is stored even when rejected; the recorded issue makes the parser discard the whole
// catalog.
void readDisplayText(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                     std::string_view key, std::string& text)
{
    text = readTrimmed(document, section, key);
    if (!isDisplayText(text))
        result.addIssue(CatalogIssueCode::InvalidText, section, key, text);
}

// Release, InstallDirectory, Name, Author, Version, MinimumEngineVersion.
void readResourceIdentity(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                          CatalogResource& resource)
{
    // Release names are stored lower-cased, so this one must be too or the lookup below would miss
    // it. The release sections must already have been read.
    resource.release = asciiLowerCopy(readTrimmed(document, section, "Release"));
    if (!resource.release.empty() && !result.catalog.releases.contains(resource.release))
        result.addIssue(CatalogIssueCode::InvalidRelease, section, "Release", resource.release);
    resource.installDirectory = readTrimmed(document, section, "InstallDirectory");
    // The folder is optional: an empty value is accepted and kept as empty.
    if (!resource.installDirectory.empty() && !isValidPackDirectoryName(resource.installDirectory))
        result.addIssue(CatalogIssueCode::InvalidPath, section, "InstallDirectory", resource.installDirectory);
    readDisplayText(result, document, section, "Name", resource.name);
    readDisplayText(result, document, section, "Author", resource.author);
    resource.version = readTrimmed(document, section, "Version");
    if (resource.version.empty())
        result.addIssue(CatalogIssueCode::MissingValue, section, "Version", "");
    else if (!isPlainTextVersion(resource.version))
        result.addIssue(CatalogIssueCode::InvalidVersion, section, "Version", resource.version);
    resource.minimumEngineVersionText = readTrimmed(document, section, "MinimumEngineVersion");
    // An unreadable version in a resource that names a release raises two issues, one here and one
    // from the floor check below.
    readCatalogVersion(result, section, "MinimumEngineVersion", resource.minimumEngineVersionText,
                       resource.minimumEngineVersion);
    // A missing or unreadable version stays 0.0.0 and so fails the floor too.
    if (!resource.release.empty() && compareSemanticVersions(resource.minimumEngineVersion, releaseEngineFloor()) < 0)
        result.addIssue(CatalogIssueCode::InvalidVersion, section, "MinimumEngineVersion",
                        resource.minimumEngineVersionText);
}

void readDependencies(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                      CatalogResource& resource)
{
    const std::string value = readTrimmed(document, section, "Dependencies");
    if (value.empty())
        return;
    // Too many items reject the list as a whole, and none of it is stored.
    if (countCommaListItems(value) > kMaxDependencies) {
        result.addIssue(CatalogIssueCode::InvalidDependency, section, "Dependencies", value);
        return;
    }
    std::set<std::string> seen;
    for (std::string& dependency : splitCommaList(value)) {
        // The order matters: an invalid name never enters the set. Repeats are found without
        // regard to case, so "Foo,foo" keeps "Foo" and reports "foo".
        if (!isValidCatalogIdentifier(dependency) || !seen.insert(asciiLowerCopy(dependency)).second) {
            result.addIssue(CatalogIssueCode::InvalidDependency, section, "Dependencies", dependency);
            continue;
        }
        resource.dependencies.push_back(std::move(dependency));
    }
}

void readResourceSection(CatalogParseResult& result, const IniDocument& document, std::string_view section)
{
    // The walk passes only names that start with the prefix, so cutting off its length stays in
    // range.
    const std::string_view id = section.substr(kResourceSectionPrefix.size());
    if (!isValidCatalogIdentifier(id)) {
        result.addIssue(CatalogIssueCode::InvalidId, section, "Game.Id", id);
        return;
    }
    const std::string key = asciiLowerCopy(id);
    // The first section with an id wins. "Resource.Foo" after "Resource.foo" is reported and none
    // of its values are read.
    if (result.catalog.resources.contains(key)) {
        result.addIssue(CatalogIssueCode::DuplicateEntry, section, "Game.Id", id);
        return;
    }
    CatalogResource resource;
    // The entry keeps the id as spelled, while the map key is lower-cased.
    resource.id = std::string(id);
    readResourceIdentity(result, document, section, resource);
    readCatalogArtifact(result, document, section, resource.artifact);
    readIncrementalArtifact(result, document, section, resource.incrementalArtifact);
    // Must follow the incremental artifact, which the chain's last element is compared with.
    readIncrementalChain(result, document, section, resource);
    resource.releaseNotes = readTrimmed(document, section, "ReleaseNotes");
    resource.resourceOnly = readCatalogBoolean(readTrimmed(document, section, "ResourceOnly"));
    readDependencies(result, document, section, resource);
    result.catalog.resources.emplace(key, std::move(resource));
}
}  // namespace

void readResourceSections(CatalogParseResult& result, const IniDocument& document,
                          const std::vector<std::string_view>& sections)
{
    // Sections beyond the limit aren't read; the walk raises one issue and stops.
    forEachCountedSection(result, sections, kResourceSectionPrefix, kMaxResourceSections, "Resource sections",
                          [&](std::string_view section) { readResourceSection(result, document, section); });
}

}  // namespace OnlineUpdate
