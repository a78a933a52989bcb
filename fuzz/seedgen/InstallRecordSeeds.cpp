// Seeds of the install transaction record: records as the install writes
// them (each state, the common resources, ids and folders in UTF-8 with
// blanks, many packages) and the program's INI dialect around them.
#include "Seeds.h"

#include "update/install/InstallRecordText.h"

#include <string>
#include <vector>

namespace FuzzSeeds {

void addInstallRecordSeeds(Corpora& corpora)
{
    const std::vector<ResourceInstallPackage> three{
        {"alpha", "alpha", true}, {"Gamma Pack \xE5\x89\x91", "gamma \xE4\xBE\xA0", false}, {"common", "common", true}};
    for (int32_t state = ResourceInstallState::Ready; state <= ResourceInstallState::Committed; ++state)
        corpora.addText("install_record", std::string("three-") + OnlineUpdate::installStateName(state) + ".ini",
                        OnlineUpdate::formatInstallTransaction(state, "alpha", three));

    std::vector<ResourceInstallPackage> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"pack-" + std::to_string(i), "folder-" + std::to_string(i), i % 2 == 0});
    corpora.addText("install_record", "many.ini",
                    OnlineUpdate::formatInstallTransaction(ResourceInstallState::Switching, "pack-0", many));

    // Names in other cases, blanks around values, comments, a trailing
    // section beyond the count.
    corpora.addText("install_record", "dialect.ini",
                    "; written by hand\n[TRANSACTION]\nschemaversion = 1\nState = AwaitingValidation\n"
                    "requestedgameidhex=6162\nPackageCount=1\n\n[package.0]\nGAMEIDHEX=6162\n"
                    "TargetDirectoryHex=7A7A\nHadExisting=ON\n\n[Package.1]\nGameIdHex=63\n");
}

}  // namespace FuzzSeeds
