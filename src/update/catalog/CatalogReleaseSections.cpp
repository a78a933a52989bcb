/*
 * Fills the catalog's releases, its common release and its program releases from their INI
 * sections. Releases and the common section are found by walking the scanned section names, which
 * keeps repeats visible, while programs are found the other way round, from the targets listed in
 * the catalog section. Release names must be in place before resources are read, since resources
 * are checked against them. A fault is recorded and reading mostly goes on; too many targets end
 * it.
 */
#include "update/catalog/CatalogParsing.h"

#include "update/catalog/CatalogValueRules.h"
#include "update/https/HttpsUrlList.h"
#include "update/text/CommaList.h"

#include "resources/manager/ResourceManagerText.h"
#include "resources/profile/ReleaseMetadata.h"

#include <set>

namespace OnlineUpdate {

namespace {
void readReleaseSection(CatalogParseResult& result, const IniDocument& document, std::string_view section)
{
    // Lower-cased so that "Release.Main" and "Release.main" are one release and the second raises
    // a duplicate issue.
    const std::string name = asciiLowerCopy(section.substr(kReleaseSectionPrefix.size()));
    if (!isValidReleaseName(name)) {
        result.addIssue(CatalogIssueCode::InvalidRelease, section, "Release", name);
        return;
    }
    const std::string value = readTrimmed(document, section, "ArtifactBaseUrls");
    std::vector<std::string> urls;
    if (!parseHttpsUrlList(value, urls, true) || urls.empty())
        result.addIssue(CatalogIssueCode::InvalidStructure, section, "ArtifactBaseUrls", value);
    // The name is registered even when its URLs are bad, so resources that refer to it don't raise
    // a second, misleading issue.
    if (!result.catalog.releases.emplace(name, std::move(urls)).second)
        result.addIssue(CatalogIssueCode::DuplicateEntry, section, "Release", name);
}

// The caller passes each target once, after checking it. A listed target without a section reads
// as empty values, so it raises a missing version instead of being skipped.
void readProgramRelease(CatalogParseResult& result, const IniDocument& document, const std::string& target)
{
    const std::string section = std::string(kProgramSectionPrefix) + target;
    CatalogProgramRelease release;
    release.target = target;
    release.versionText = readTrimmed(document, section, "Version");
    // The returned flag can be ignored because a failure has already been recorded as an issue,
    // and that alone empties the catalog at the end of the parse.
    readCatalogVersion(result, section, "Version", release.versionText, release.version);
    readCatalogArtifact(result, document, section, release.artifact);
    release.releaseNotes = readTrimmed(document, section, "ReleaseNotes");
    result.catalog.programs.emplace(target, std::move(release));
}
}  // namespace

void readReleaseSections(CatalogParseResult& result, const IniDocument& document,
                         const std::vector<std::string_view>& sections)
{
    forEachCountedSection(result, sections, kReleaseSectionPrefix, kMaxReleaseSections, "Release sections",
                          [&](std::string_view section) { readReleaseSection(result, document, section); });
}

void readCommonSection(CatalogParseResult& result, const IniDocument& document,
                       const std::vector<std::string_view>& sections)
{
    // Empty means none seen yet; a matching name is never empty. The first match is read and every
    // later one only raises an issue.
    std::string_view common;
    for (const std::string_view section : sections) {
        if (asciiLowerCopy(section) != "common")
            continue;
        if (common.empty())
            common = section;
        else
            result.addIssue(CatalogIssueCode::DuplicateEntry, section, "Common", "");
    }
    if (common.empty())
        return;
    CatalogCommonRelease release;
    release.version = readTrimmed(document, common, "Version");
    if (release.version.empty())
        result.addIssue(CatalogIssueCode::MissingValue, common, "Version", "");
    else if (!isPlainTextVersion(release.version))
        result.addIssue(CatalogIssueCode::InvalidVersion, common, "Version", release.version);
    readCatalogArtifact(result, document, common, release.artifact);
    release.releaseNotes = readTrimmed(document, common, "ReleaseNotes");
    result.catalog.common = std::move(release);
}

bool readProgramTargets(CatalogParseResult& result, const IniDocument& document)
{
    const std::string value = readTrimmed(document, kCatalogSection, "ProgramTargets");
    const std::size_t count = countCommaListItems(value);
    // Counted before the split, so an oversized list is never broken into strings or looked up.
    // The false result also makes the parser skip the dependency checks.
    if (count > kMaxProgramTargets) {
        result.addIssue(CatalogIssueCode::TooManyEntries, kCatalogSection, "ProgramTargets", "");
        result.catalog = Catalog{};
        return false;
    }
    // Holds only targets that passed the identifier check, so a repeated invalid one is reported
    // as invalid each time, not as a duplicate.
    std::set<std::string> seen;
    for (const std::string& target : splitCommaList(value)) {
        if (target.empty()) {
            // An empty value lists no target; an empty item among others is a fault.
            if (count > 1)
                result.addIssue(CatalogIssueCode::InvalidStructure, kCatalogSection, "ProgramTargets", "");
        } else if (!isValidResourceId(target)) {
            result.addIssue(CatalogIssueCode::InvalidId, kCatalogSection, "ProgramTargets", target);
        } else if (!seen.insert(target).second) {
            result.addIssue(CatalogIssueCode::DuplicateEntry, kCatalogSection, "ProgramTargets", target);
        } else {
            readProgramRelease(result, document, target);
        }
    }
    return true;
}

}  // namespace OnlineUpdate
