#pragma once

// The steps of parseCatalog, in the order it runs them, each recording its
// issues in the parse result. Section names are as spelled in the text;
// keys are looked up without regard to case.

#include "update/catalog/CatalogIssue.h"

#include "platform/ini/IniDocument.h"

#include <functional>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// The fixed section names and prefixes of the format.
inline constexpr std::string_view kCatalogSection = "Catalog";
inline constexpr std::string_view kReleaseSectionPrefix = "Release.";
inline constexpr std::string_view kResourceSectionPrefix = "Resource.";
inline constexpr std::string_view kProgramSectionPrefix = "Program.";

// The section names of the raw text in file order, repeats included: lines
// split at LF (one CR removed at the end, a byte-order mark on the first
// line), trimmed, and the text between a leading "[" and the first "]",
// trimmed. A text whose lines end in CR alone is one line here.
std::vector<std::string_view> scanSectionNames(std::string_view text);

// Calls `read` for each section whose name starts with `prefix` (in any
// case), at most `limit` of them: the next one raises issue 6, keyed
// `countKey`, and ends the walk.
void forEachCountedSection(CatalogParseResult& result, const std::vector<std::string_view>& sections,
                           std::string_view prefix, std::size_t limit, std::string_view countKey,
                           const std::function<void(std::string_view)>& read);

// A semantic version value: issue 9 when empty, 12 when it does not parse
// (`version` then stays as it was).
bool readCatalogVersion(CatalogParseResult& result, std::string_view section, std::string_view key,
                        std::string_view value, SemanticVersion& version);

// Artifact, Size and Crc32 of a section.
void readCatalogArtifact(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                         CatalogArtifact& artifact);
// IncrementalArtifact, IncrementalSize and IncrementalCrc32: all three are
// read, under the artifact rules, when any of them is present (an empty
// value counts); otherwise there is no incremental artifact.
void readIncrementalArtifact(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                             std::optional<CatalogArtifact>& artifact);
// One artifact under the given keys (chain elements name theirs by index).
void readArtifactPath(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                      std::string_view key, std::string& path);
void readArtifactSize(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                      std::string_view key, std::uint64_t& size);
void readArtifactCrc32(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                       std::string_view key, std::string& crc32);

// A value trimmed of the blanks the INI reader leaves ("" when absent).
std::string readTrimmed(const IniDocument& document, std::string_view section, std::string_view key);

void readReleaseSections(CatalogParseResult& result, const IniDocument& document,
                         const std::vector<std::string_view>& sections);
void readCommonSection(CatalogParseResult& result, const IniDocument& document,
                       const std::vector<std::string_view>& sections);
void readResourceSections(CatalogParseResult& result, const IniDocument& document,
                          const std::vector<std::string_view>& sections);
// The incremental chain of a resource whose artifacts are read.
void readIncrementalChain(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                          CatalogResource& resource);
// False when ProgramTargets holds more than 128 items: the parse ends there.
bool readProgramTargets(CatalogParseResult& result, const IniDocument& document);

// Issue 17 for every dependency naming no resource of the catalog.
void checkMissingDependencies(CatalogParseResult& result);
// Issue 18 for the first dependency that closes a cycle, searched depth
// first from each resource in id order.
void validateDependencyGraph(CatalogParseResult& result);

}  // namespace OnlineUpdate
