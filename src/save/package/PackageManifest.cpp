#include "PackageManifest.h"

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

}  // namespace SavePackage
