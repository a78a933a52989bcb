#pragma once

#include <string>
#include <string_view>

namespace OnlineUpdate {

// Longest URL any online update operation takes or builds.
inline constexpr std::size_t kMaxHttpsUrlBytes = 4096;

// Whether a URL may be fetched: 9 to 4096 bytes of well-formed UTF-8
// starting with "https://" (any letter case), no query or fragment ("?",
// "#") and no backslash, a non-empty authority without user information
// ("@"), and no blank, control byte or DEL anywhere. Host, port and path
// syntax are left to the transfer library.
bool isValidHttpsUrl(std::string_view url);

// Whether a relative path may name an artifact beside a catalog or under a
// mirror: 1 to 1024 bytes of valid UTF-8, no leading or trailing "/", no
// backslash, ":", "?" or "#", and no empty, "." or ".." segment. Blanks and
// letter case are free (blanks are percent-encoded in URLs).
bool isValidArtifactPath(std::string_view path);

// The URL of an artifact lying beside a catalog or under a mirror base URL:
// the base up to and including its last "/" followed by the percent-encoded
// path, so "https://h/x/catalog.ini" and "https://h/x/" give the same URL.
// False when the base or the path is invalid, when the base has no "/"
// after its authority, or when the result passes 4096 bytes (the result is
// then still left in `url`).
bool buildArtifactUrl(std::string_view baseUrl, std::string_view relativePath, std::string& url);

}  // namespace OnlineUpdate
