/*
 * Normalizes resource ids for comparison and joins a chain's CRC-32 texts into one record value.
 * The overload taking an entry forwards to the one taking an id, so both compare alike.
 */
#include "update/records/ResourceIdText.h"

#include "resources/catalog/CatalogText.h"

namespace OnlineUpdate {

bool sameNormalizedId(std::string_view text, const CatalogResource& entry)
{
    return sameNormalizedId(text, entry.id);
}

bool sameNormalizedId(std::string_view text, std::string_view id)
{
    return catalogLower(catalogTrim(text)) == catalogLower(catalogTrim(id));
}

std::vector<std::string> normalizedIdList(const std::vector<std::string>& ids)
{
    std::vector<std::string> normalized;
    normalized.reserve(ids.size());
    for (const std::string& id : ids)
        normalized.push_back(catalogLower(catalogTrim(id)));
    return normalized;
}

std::string joinChainCrc32s(const CatalogResource& entry)
{
    std::string joined;
    for (const CatalogArtifact& step : entry.incrementalChain) {
        // Tests the text joined so far, not the position: "", "aa", "", "bb" gives "aa,,bb".
        if (!joined.empty())
            joined += ',';
        joined += step.crc32;
    }
    return joined;
}

}  // namespace OnlineUpdate
