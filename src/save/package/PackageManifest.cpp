/*
 * Writes and reads the small INI text that identifies a package; format and version act as a gate
 * before any identity value is taken over.
 */
#include "PackageManifest.h"

#include "platform/ini/IniDocument.h"

namespace SavePackage {

std::string buildManifest(const SavePackageTarget& target)
{
    std::string text = "[Package]\n";
    text += std::string("Format=") + kPackageFormat + "\n";
    text += std::string("Version=") + kPackageVersion + "\n";
    text += "GameId=" + target.gameId + "\n";
    text += "GameName=" + target.gameName + "\n";
    text += "SaveNamespace=" + target.saveNamespace + "\n";
    return text;
}

bool parseManifest(const std::string& bytes, SavePackageTarget& target)
{
    const IniDocument manifest(bytes);
    if (bytes.empty() || manifest.parseResult != 0)
        return false;
    // Both values are compared as text, so a version of "1.0" or "01" is refused like any other.
    if (!manifest.hasValue("Package", "Format") || manifest.get("Package", "Format", "") != kPackageFormat ||
        !manifest.hasValue("Package", "Version") || manifest.get("Package", "Version", "") != kPackageVersion)
        return false;
    // Reached only after every check has passed, so a refused manifest leaves `target` unchanged.
    // A missing key yields an empty text, not a failure.
    target.gameId = manifest.get("Package", "GameId", "");
    target.gameName = manifest.get("Package", "GameName", "");
    target.saveNamespace = manifest.get("Package", "SaveNamespace", "");
    return true;
}

}  // namespace SavePackage
