/*
 * Reads the numbered archive steps of one resource section into its incremental chain. The count
 * key decides how many elements are read, and the same loop builds the list of permitted keys,
 * against which the section's stored keys are then checked. Faults inside an element are recorded
 * without stopping the loop. The last element must equal the resource's incremental artifact, so
 * that artifact has to be read beforehand.
 */
#include "update/catalog/CatalogParsing.h"

#include "update/catalog/CatalogValueRules.h"

#include "resources/manager/ResourceManagerText.h"

#include <set>

namespace OnlineUpdate {

namespace {
constexpr std::string_view kChainKeyPrefix = "incrementalchain";
constexpr std::string_view kCountKey = "incrementalchaincount";

// The keys of a section as the document stores them (lower-cased).
std::vector<std::string> storedKeys(const IniDocument& document, std::string_view section)
{
    std::vector<std::string> keys;
    const auto found = document.sections.find(asciiLowerCopy(section));
    if (found == document.sections.end())
        return keys;
    for (const IniEntry& entry : found->second)
        keys.emplace_back(entry.first.view());
    return keys;
}

// Index 2 with "Size" gives "IncrementalChain2Size"; the number has no leading zeros, so a key
// spelled with "02" counts as unexpected.
std::string elementKey(std::size_t index, std::string_view part)
{
    return "IncrementalChain" + std::to_string(index) + std::string(part);
}

// The chain's count, or 0 (with its issue) when the chain is to be skipped.
std::size_t readChainCount(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                           const std::vector<std::string>& keys)
{
    bool hasCount = false;
    bool hasChainKey = false;
    for (const std::string& key : keys) {
        hasCount = hasCount || key == kCountKey;
        hasChainKey = hasChainKey || key.starts_with(kChainKeyPrefix);
    }
    // No chain at all is fine, but chain keys without a count are a fault.
    if (!hasCount) {
        if (hasChainKey)
            result.addIssue(CatalogIssueCode::MissingValue, section, "IncrementalChainCount", "");
        return 0;
    }
    const std::string value = readTrimmed(document, section, "IncrementalChainCount");
    std::uint64_t count = 0;
    // The upper bound is checked before the count drives the element loop, and an explicit 0 is a
    // fault, not an empty chain.
    if (!parseDecimalUint64(value, count) || count == 0 || count > kMaxChainElements) {
        result.addIssue(CatalogIssueCode::InvalidStructure, section, "IncrementalChainCount", value);
        return 0;
    }
    return static_cast<std::size_t>(count);
}
}  // namespace

void readIncrementalChain(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                          CatalogResource& resource)
{
    const std::vector<std::string> keys = storedKeys(document, section);
    const std::size_t count = readChainCount(result, document, section, keys);
    if (count == 0)
        return;
    if (!resource.incrementalArtifact)
        result.addIssue(CatalogIssueCode::MissingValue, section, "IncrementalArtifact", "");

    // The count key shares the chain prefix, so it must be listed or the final key check would
    // reject it.
    std::set<std::string> allowed = {std::string(kCountKey)};
    std::set<std::string> paths;
    for (std::size_t index = 1; index <= count; ++index) {
        const std::string pathKey = elementKey(index, "Artifact");
        const std::string sizeKey = elementKey(index, "Size");
        const std::string crcKey = elementKey(index, "Crc32");
        for (const std::string* key : {&pathKey, &sizeKey, &crcKey})
            allowed.insert(asciiLowerCopy(*key));
        CatalogArtifact element;
        const std::size_t issuesBefore = result.issues.size();
        readArtifactPath(result, document, section, pathKey, element.path);
        // Only a path that read without issue is compared, so a bad one isn't reported twice. Case
        // is ignored: "A.zip" and "a.zip" clash.
        if (result.issues.size() == issuesBefore && !paths.insert(asciiLowerCopy(element.path)).second)
            result.addIssue(CatalogIssueCode::DuplicateEntry, section, pathKey, element.path);
        readArtifactSize(result, document, section, sizeKey, element.size);
        readArtifactCrc32(result, document, section, crcKey, element.crc32);
        // Added even when faulty, so the chain ends with at least one element and the back() call
        // below is valid.
        resource.incrementalChain.push_back(std::move(element));
    }
    // With a count of 2, a leftover "incrementalchain3size" is reported here.
    for (const std::string& key : keys) {
        if (key.starts_with(kChainKeyPrefix) && !allowed.contains(key))
            result.addIssue(CatalogIssueCode::InvalidStructure, section, key, "");
    }
    // The chain lists every step up to and including the current incremental archive.
    if (resource.incrementalArtifact && resource.incrementalChain.back() != *resource.incrementalArtifact)
        result.addIssue(CatalogIssueCode::InvalidStructure, section, "IncrementalArtifact",
                        resource.incrementalArtifact->path);
}

}  // namespace OnlineUpdate
