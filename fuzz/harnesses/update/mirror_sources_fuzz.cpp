// The mirror source list, downloaded from the collection's update source
// or read from its cache. A refused text leaves an empty list; an accepted
// one has schema version 1 and at most 16 distinct file-form HTTPS URLs per
// list, at least one URL in all.
//
// Input: the list's text.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "update/https/HttpsUrl.h"
#include "update/https/HttpsUrlList.h"
#include "update/sources/MirrorSourceList.h"

#include <set>
#include <string>
#include <vector>

namespace {

void checkUrls(const std::vector<std::string>& urls)
{
    FUZZ_REQUIRE(urls.size() <= OnlineUpdate::kMaxUrlsPerList);
    FUZZ_REQUIRE(std::set<std::string>(urls.begin(), urls.end()).size() == urls.size());
    for (const std::string& url : urls) {
        FUZZ_REQUIRE(OnlineUpdate::isValidHttpsUrl(url));
        const std::size_t slash = url.find('/', 8);  // after "https://"
        FUZZ_REQUIRE(slash != std::string::npos && slash + 1 < url.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > OnlineUpdate::kMaxMirrorSourceListBytes + 1)
        return -1;
    OnlineUpdate::MirrorSourceList list;
    list.schemaVersion = 7;
    list.resourceCatalogUrls = {"stale"};
    const bool accepted = OnlineUpdate::parseMirrorSourceList(reinterpret_cast<const char*>(data), size, list);
    if (!accepted) {
        FUZZ_REQUIRE(list.schemaVersion == 0 && list.resourceCatalogUrls.empty() &&
                     list.applicationCatalogUrls.empty());
        return 0;
    }
    FUZZ_REQUIRE(list.schemaVersion == 1);
    FUZZ_REQUIRE(!list.resourceCatalogUrls.empty() || !list.applicationCatalogUrls.empty());
    checkUrls(list.resourceCatalogUrls);
    checkUrls(list.applicationCatalogUrls);
    return 0;
}
