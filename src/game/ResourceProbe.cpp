/*
 * Takes the resource manager through start-up, an optional choice by id and two checks of the
 * outcome, stopping at the first failure with an exit status that tells which step it was. The
 * active profile is read and turned into text only after these checks have passed. The lines are
 * gathered in one string and written in a single call, so a failed probe leaves the output stream
 * untouched.
 */
#include "game/ResourceProbe.h"

#include "game/LaunchOptions.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"

#include <string>

namespace {

int32_t reportFailure(std::FILE* err, int32_t status, const std::string& message)
{
    std::fprintf(err, "Resource probe failed: %s\n", message.c_str());
    std::fflush(err);
    return status;
}

void writeLine(std::string& report, const char* key, const std::string& value)
{
    report += key;
    report += value;
    report += '\n';
}

}  // namespace

int32_t runResourceProbe(const LaunchOptions& options, std::FILE* out, std::FILE* err)
{
    ResourceManager& manager = ResourceManager::instance();
    if (!manager.initialize(options.assetsRoot))
        return reportFailure(err, ResourceProbeStatus::InitializeFailed, "ResourceManager initialize failed");
    // An empty id skips the selection and leaves it to the two checks below to tell whether a pack
    // is active anyway.
    if (!options.resourceId.empty() && !manager.selectById(options.resourceId))
        return reportFailure(err, ResourceProbeStatus::IdNotFound, "resource id was not found: " + options.resourceId);
    // A choice is only needed when there is something to choose from; an
    // empty collection is reported as having no pack.
    if (manager.needsSelection() && !manager.entries().empty())
        return reportFailure(err, ResourceProbeStatus::SelectionNeeded, "multiple resource packs require selection");
    if (!manager.hasActivePack())
        return reportFailure(err, ResourceProbeStatus::NoActivePack, "no active resource pack");

    // Must stay behind the hasActivePack check, as the whole report is drawn from the active pack.
    const GameProfile& profile = manager.activeGameProfile();
    std::string report;
    writeLine(report, "ActiveResourceRoot=", manager.activeRoot());
    writeLine(report, "Id=", profile.id);
    writeLine(report, "Name=", profile.name);
    writeLine(report, "Save.Namespace=", profile.saveNamespace);
    writeLine(report, "Title.Menu=", profile.titleMenu);
    writeLine(report, "NewGame.Script=", profile.newGameScript);
    std::fwrite(report.data(), 1, report.size(), out);
    std::fflush(out);
    return ResourceProbeStatus::Reported;
}
