/*
 * Writes an install transaction as INI text and reads it back under the same state names, section
 * names and hex form. Reading starts from a refused report, fills it field by field and turns it
 * to Success only after the last package has passed. One InstallPackageRules object sees the
 * packages in index order, which is how a repeat across sections is caught.
 */
#include "InstallRecordText.h"

#include "InstallPackageRules.h"
#include "InstallRecordHex.h"
#include "platform/ini/IniDocument.h"
#include "update/catalog/CatalogIdentifier.h"

#include <iterator>

namespace OnlineUpdate {

namespace {

// The order is tied to the state numbers: a name's index plus one is its state, so "Ready" at 0 is
// 1 and "Committed" at 3 is 4. Reordering would change the meaning of both reading and writing.
constexpr const char* kInstallStateNames[] = {"Ready", "Switching", "AwaitingValidation", "Committed"};
constexpr std::string_view kTransactionSection = "Transaction";

std::string packageSectionName(std::size_t index)
{
    return "Package." + std::to_string(index);
}

int32_t stateNamed(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kInstallStateNames); ++i) {
        if (name == kInstallStateNames[i])
            return static_cast<int32_t>(i) + 1;
    }
    // None doubles as "no such name"; the match is exact, so "ready" ends here too.
    return ResourceInstallState::None;
}

void refuseRecord(ResourceInstallReport& report)
{
    report.status = ResourceInstallStatus::RecordInvalid;
}

// One package section; false (the report refused) when it breaks a rule.
bool readPackageSection(const IniDocument& document, std::size_t index, InstallPackageRules& rules,
                        ResourceInstallReport& report)
{
    const std::string section = packageSectionName(index);
    ResourceInstallPackage package;
    // A missing key yields "", which hexDecode refuses, so absent and malformed fields fail alike.
    if (!hexDecode(document.get(section, "GameIdHex", ""), package.gameId) ||
        !hexDecode(document.get(section, "TargetDirectoryHex", ""), package.targetDirectory)) {
        refuseRecord(report);
        return false;
    }
    // Any value but true/yes/on/1 reads as false; none is refused.
    package.hadExisting = document.getBoolean(section, "HadExisting", false);
    if (!rules.accept(package)) {
        // Set before the package is moved or dropped, so the caller can name the one at fault.
        report.gameId = package.gameId;
        refuseRecord(report);
        return false;
    }
    report.packages.push_back(std::move(package));
    return true;
}

}  // namespace

const char* installStateName(int32_t state)
{
    // The range check guards the table index below, as the state is a plain integer.
    if (state < ResourceInstallState::Ready || state > ResourceInstallState::Committed)
        return nullptr;
    return kInstallStateNames[state - 1];
}

std::string formatInstallTransaction(int32_t state, std::string_view requestedGameId,
                                     const std::vector<ResourceInstallPackage>& packages)
{
    const char* stateName = installStateName(state);
    if (!stateName)
        return {};
    std::string text = "[Transaction]\nSchemaVersion=1\nState=";
    text += stateName;
    // Hex keeps a line break or "]" in an id from starting a new line or section.
    text += "\nRequestedGameIdHex=" + hexEncode(requestedGameId);
    text += "\nPackageCount=" + std::to_string(packages.size()) + "\n";
    // The section number is the position in the vector, so reading restores the same order.
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const ResourceInstallPackage& package = packages[i];
        text += "\n[" + packageSectionName(i) + "]\n";
        text += "GameIdHex=" + hexEncode(package.gameId) + "\n";
        text += "TargetDirectoryHex=" + hexEncode(package.targetDirectory) + "\n";
        text += package.hadExisting ? "HadExisting=1\n" : "HadExisting=0\n";
    }
    return text;
}

void parseInstallTransaction(std::string_view text, ResourceInstallReport& report)
{
    // Refusing up front lets each early return below leave RecordInvalid without setting it again.
    refuseRecord(report);
    if (text.find('\0') != std::string_view::npos)
        return;
    const IniDocument document(text);
    if (document.parseResult != 0)
        return;
    // A missing version reads as 0 and is refused like an unknown one.
    if (document.getInteger(kTransactionSection, "SchemaVersion", 0) != 1)
        return;
    report.state = stateNamed(document.get(kTransactionSection, "State", ""));
    if (report.state == ResourceInstallState::None)
        return;
    if (!hexDecode(document.get(kTransactionSection, "RequestedGameIdHex", ""), report.requestedGameId))
        return;
    // The count stays signed until its range is checked, so a negative one is refused instead of
    // becoming a huge loop bound.
    const int64_t count = document.getInteger(kTransactionSection, "PackageCount", 0);
    if (!isValidCatalogIdentifier(report.requestedGameId) || count < 1 ||
        count > static_cast<int64_t>(kMaxInstallPackages))
        return;
    // Sections beyond the count are ignored; a missing one reads as empty
    // values and so fails its hex fields.
    InstallPackageRules rules;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        if (!readPackageSection(document, i, rules, report))
            return;
    }
    report.status = ResourceInstallStatus::Success;
}

}  // namespace OnlineUpdate
