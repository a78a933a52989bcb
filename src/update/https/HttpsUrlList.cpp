/*
 * Turns one comma list into distinct, checked URLs in the order they first appear, or into nothing
 * at all when an item is refused.
 */
#include "update/https/HttpsUrlList.h"

#include "update/https/HttpsUrl.h"
#include "update/text/CommaList.h"

#include <algorithm>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kAuthorityStart = 8;  // after "https://"

bool isListableUrl(std::string_view url, bool directoryForm)
{
    if (!isValidHttpsUrl(url))
        return false;
    const std::size_t slash = url.find('/', kAuthorityStart);
    if (slash == std::string_view::npos)
        return false;
    return directoryForm ? url.back() == '/' : slash + 1 < url.size();
}
}  // namespace

bool parseHttpsUrlList(std::string_view value, std::vector<std::string>& urls, bool directoryForm)
{
    urls.clear();
    const std::string trimmed = trimAsciiWhitespace(value);
    if (trimmed.empty())
        return true;
    for (std::string& item : splitCommaList(trimmed)) {
        if (!isListableUrl(item, directoryForm)) {
            urls.clear();
            return false;
        }
        // Repeats are skipped before the limit is tested, so a full list still tolerates them. The
        // comparison is exact, letter case included.
        if (std::find(urls.begin(), urls.end(), item) != urls.end())
            continue;
        if (urls.size() == kMaxUrlsPerList) {
            urls.clear();
            return false;
        }
        urls.push_back(std::move(item));
    }
    return true;
}

}  // namespace OnlineUpdate
