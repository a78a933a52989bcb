#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// Most distinct URLs one list may hold.
inline constexpr std::size_t kMaxUrlsPerList = 16;

// A comma list of HTTPS URLs (each as isValidHttpsUrl accepts it, with a "/"
// after the authority). File form (catalog and mirror list URLs): something
// must follow that "/". Directory form (artifact base URLs): each URL ends
// with "/". A blank value is an empty list; repeats are kept once; more than
// 16 distinct URLs, or one bad item, refuse the whole list and leave `urls`
// empty.
bool parseHttpsUrlList(std::string_view value, std::vector<std::string>& urls, bool directoryForm);

}  // namespace OnlineUpdate
