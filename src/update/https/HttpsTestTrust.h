#pragma once

#include <string>

namespace OnlineUpdate {

// Tests only: every transfer started afterwards trusts the certificate
// authority in the PEM file `path` (an empty path returns to the library's
// own trust store). Verification stays on either way; the program never
// calls this.
void setCertificateAuthorityForTesting(const std::string& path);

}  // namespace OnlineUpdate
