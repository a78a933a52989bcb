/*
 * Checks URLs and relative paths byte by byte and joins an accepted pair into one artifact URL.
 * buildArtifactUrl runs both checks before it touches the strings, so the joining code can count
 * on an https prefix, a non-empty authority and no empty or dot segments. The functions share no
 * state beyond constants, and their only output besides true or false is the `url` argument.
 */
#include "update/https/HttpsUrl.h"

#include "platform/routing/ResourcePath.h"

namespace OnlineUpdate {

namespace {
constexpr std::string_view kHttpsScheme = "https://";
constexpr std::size_t kMaxArtifactPathBytes = 1024;

bool startsWithHttpsScheme(std::string_view url)
{
    if (url.size() < kHttpsScheme.size())
        return false;
    for (std::size_t i = 0; i < kHttpsScheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kHttpsScheme[i])
            return false;
    }
    return true;
}

bool isBlankOrControl(char c)
{
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as control bytes
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

// Percent-encoding keeps the unreserved bytes and the segment separator.
bool staysInUrl(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}
}  // namespace

bool isValidHttpsUrl(std::string_view url)
{
    // "<=" demands at least one byte after the scheme; the length check also comes before the byte
    // loop, which bounds its work.
    if (url.size() <= kHttpsScheme.size() || url.size() > kMaxHttpsUrlBytes)
        return false;
    if (!startsWithHttpsScheme(url))
        return false;
    for (const char c : url) {
        if (c == '?' || c == '#' || c == '\\' || isBlankOrControl(c))
            return false;
    }
    const std::string_view rest = url.substr(kHttpsScheme.size());
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return false;
    return isValidUtf8(url);
}

bool isValidArtifactPath(std::string_view path)
{
    if (path.empty() || path.size() > kMaxArtifactPathBytes)
        return false;
    if (path.front() == '/' || path.back() == '/')
        return false;
    if (path.find_first_of("\\:?#") != std::string_view::npos)
        return false;
    if (!isValidUtf8(path))
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        // The last segment has end equal to the size, so start goes one past it and the loop ends:
        // "a/b" is cut at 0 and 2, then start is 4.
        start = end + 1;
    }
    return true;
}

bool buildArtifactUrl(std::string_view baseUrl, std::string_view relativePath, std::string& url)
{
    url.clear();
    if (!isValidHttpsUrl(baseUrl) || !isValidArtifactPath(relativePath))
        return false;
    const std::size_t lastSlash = baseUrl.rfind('/');
    if (lastSlash == std::string_view::npos || lastSlash < kHttpsScheme.size())
        return false;
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    // Each path byte grows to at most three, so the appends below need no reallocation.
    url.reserve(lastSlash + 1 + relativePath.size() * 3);
    url.append(baseUrl.substr(0, lastSlash + 1));
    for (const char c : relativePath) {
        if (staysInUrl(c)) {
            url.push_back(c);
            continue;
        }
        // The unsigned value keeps both table indexes within 0 to 15: a blank, 0x20, becomes
        // "%20".
        const auto byte = static_cast<unsigned char>(c);
        url.push_back('%');
        url.push_back(kHexDigits[byte >> 4]);
        url.push_back(kHexDigits[byte & 0x0F]);
    }
    return url.size() <= kMaxHttpsUrlBytes;
}

}  // namespace OnlineUpdate
