/*
 * Turns the archive's directory records into the plan that extraction follows. runEntryPass takes
 * the records in order; each accepted one is added to the plan, counted in the result's totals
 * and, for a file, may set a flag in the run's layout. checkPackageLayout reads those flags and
 * checkFolderConflicts reads the plan, so both need a finished entry pass. The first entry that
 * breaks a rule ends the pass with a status set through run.fail.
 */
#include "update/packages/PackageRun.h"

#include "update/artifacts/CommonVersionFile.h"

#include "platform/routing/ResourcePath.h"
#include "platform/zip/ZipEntryName.h"
#include "resources/catalog/CatalogText.h"

#include <algorithm>
#include <unordered_set>

namespace OnlineUpdate {

namespace {

constexpr std::uint16_t kEncryptionFlags = 0x0001 | 0x0040 | 0x2000;  // encrypted, strong, directory masked
constexpr std::uint16_t kUnixHost = 3;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::string_view kGameProfileName = "game_profile.ini";
constexpr std::string_view kCommonVersionName = "version.ini";
constexpr std::string_view kEngineFontEntry = "assets/engine/font/font.ttf";
constexpr std::string_view kProgramCommonVersionEntry = "assets/common/version.ini";

// The file type an entry made on Unix declares; 0 for other systems, whose
// attributes say nothing about links or devices.
std::uint32_t unixFileType(const Zip::ZipDirectoryRecord& record)
{
    if ((record.versionMadeBy >> 8) != kUnixHost)
        return 0;
    return Zip::zipUnixFileType(record);
}

// A folder by its Unix type where it has one, else by the DOS folder bit or
// a trailing "/" (writers that set no attributes mark folders so).
bool isDirectoryEntry(const Zip::ZipDirectoryRecord& record, bool trailingSlash)
{
    const std::uint32_t type = unixFileType(record);
    if (type != 0)
        return type == Zip::kZipUnixDirectory;
    return (record.externalAttributes & kDosDirectory) != 0 || trailingSlash;
}

// The name must go on past the prefix: "assets/common/a.ini" matches "assets/common/", but the
// folder's own entry does not, since checkEntry has already cut its trailing slash.
bool startsWithAndLonger(std::string_view name, std::string_view prefix)
{
    return name.size() > prefix.size() && name.starts_with(prefix);
}

// An entry outside these trees still goes into the plan with include false, so it is checked and
// counted like the others, and extractEntries then skips it.
bool isIncluded(const PackageRequest& request, std::string_view name)
{
    if (request.kind != PackageKind::Program)
        return true;
    // Without the empty test, an unset programFolder would give the prefix "/" instead of matching
    // nothing.
    return (!request.programFolder.empty() && startsWithAndLonger(name, request.programFolder + "/")) ||
           startsWithAndLonger(name, "assets/common/") || startsWithAndLonger(name, "assets/engine/") ||
           name == request.updaterEntry;
}

// Holds what must last across the records of one pass: the lower-case names seen so far and the
// program's entry name, worked out once. It keeps references to the run and its request, so the
// run has to outlive it.
class EntryPass {
public:
    explicit EntryPass(PackageRun& run) : run_(run), request_(run.request), programEntry_(programEntryName(run.request))
    {
        run.plan.reserve(run.reader.records().size());
        lowerNames_.reserve(run.reader.records().size());
    }

    bool checkEntry(std::uint32_t index, const Zip::ZipDirectoryRecord& record)
    {
        std::string name = record.rawName;
        if (name.empty())
            return run_.fail(PackageStatus::InvalidEntryPath);
        // A NUL would end the name early in calls that take C strings, so the path checked and the
        // path opened could differ. A backslash separates folders on some systems and is a plain
        // character on others.
        if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
            return run_.fail(PackageStatus::InvalidEntryPath, {}, name);
        const bool trailingSlash = name.back() == '/';
        if (trailingSlash)
            name.pop_back();
        const bool directory = isDirectoryEntry(record, trailingSlash);
        // Program packages keep the case of their names. Other kinds must already be spelled in
        // the lower-case form, because the result is compared with the name below.
        const NormalizedRelativePath normalized = request_.kind == PackageKind::Program
                                                      ? normalizeRelativeResourcePath(name)
                                                      : normalizeRelativeResourcePathLower(name);
        // Normalizing serves as a test, not a repair: a name that would change is refused. The
        // slash must also agree with the entry's type, so a Unix folder without one and a Unix
        // regular file with one both fail.
        if (normalized.status != RelativePathStatus::Ok || normalized.path != name || trailingSlash != directory ||
            !Zip::fitsPlatformNameLimits(name))
            return run_.fail(PackageStatus::InvalidEntryPath, {}, record.rawName);
        // The plan is extended only after these checks and noteFile have passed, so it holds
        // accepted entries alone.
        if (!checkKind(record, directory, name) || !checkUnique(name) || !countSize(record, name))
            return false;
        if (!directory && !noteFile(record, name))
            return false;
        run_.plan.push_back({index, name, directory, isIncluded(request_, name), record.uncompressedSize});
        return true;
    }

private:
    bool checkKind(const Zip::ZipDirectoryRecord& record, bool directory, const std::string& name)
    {
        // Type 0 is accepted because it means the entry declares no Unix type. Any declared type
        // must be a plain folder or a regular file, which keeps out links and devices. Folders
        // must also carry no data.
        const std::uint32_t type = unixFileType(record);
        const bool supported = (record.method == 0 || record.method == 8) && (record.flags & kEncryptionFlags) == 0 &&
                               (type == 0 || type == (directory ? Zip::kZipUnixDirectory : Zip::kZipUnixRegularFile)) &&
                               (!directory || (record.compressedSize == 0 && record.uncompressedSize == 0));
        return supported || run_.fail(PackageStatus::UnsupportedEntry, {}, name);
    }

    bool checkUnique(const std::string& name)
    {
        // The insert fails when the lower-case form is already there. "Data/A.txt" and
        // "data/a.txt" therefore clash even in a program package, as they would share one file on
        // a system that ignores case.
        return lowerNames_.insert(catalogLower(name)).second ||
               run_.fail(PackageStatus::ConflictingEntryPaths, {}, name);
    }

    bool countSize(const Zip::ZipDirectoryRecord& record, const std::string& name)
    {
        const std::uint64_t most = request_.limits.maxUncompressedBytes;
        const std::uint64_t size = record.uncompressedSize;
        // Comparing with what is left avoids adding first, which could wrap around. With a limit
        // of 100 and 70 already counted, an entry of 30 passes and one of 40 fails. The running
        // total stays at or below the limit, so the subtraction cannot wrap either.
        if (size > most || size > most - run_.result.uncompressedBytes)
            return run_.fail(PackageStatus::UncompressedTooLarge, {}, name);
        run_.result.uncompressedBytes += size;
        return true;
    }

    // Folders do not get here, so a folder named like a required file sets no flag and does not
    // raise the file count.
    bool noteFile(const Zip::ZipDirectoryRecord& record, const std::string& name)
    {
        ++run_.result.fileEntryCount;
        PackageLayout& layout = run_.layout;
        // Noted for every kind, since checkPackageLayout requires this file in a resource package
        // and refuses it in the other two.
        if (name == kGameProfileName) {
            if (record.uncompressedSize > request_.limits.maxProfileBytes)
                return run_.fail(PackageStatus::GameProfileUnreadable, {}, name);
            layout.gameProfile = true;
        }
        if (request_.kind == PackageKind::Common && name == kCommonVersionName) {
            if (record.uncompressedSize > kMaxCommonVersionFileBytes)
                return run_.fail(PackageStatus::InvalidCommonVersion, {}, name);
            layout.commonVersion = true;
        }
        if (request_.kind == PackageKind::Program) {
            // Each flag keeps its earlier value, so a later entry with another name cannot clear
            // it. An empty program entry name matches nothing.
            layout.program = layout.program || (!programEntry_.empty() && name == programEntry_);
            layout.updater = layout.updater || name == request_.updaterEntry;
            layout.engineFont = layout.engineFont || name == kEngineFontEntry;
            layout.programCommonVersion = layout.programCommonVersion || name == kProgramCommonVersionEntry;
        }
        return true;
    }

    PackageRun& run_;
    const PackageRequest& request_;
    const std::string programEntry_;
    std::unordered_set<std::string> lowerNames_;
};

}  // namespace

bool runEntryPass(PackageRun& run)
{
    EntryPass pass(run);
    const std::vector<Zip::ZipDirectoryRecord>& records = run.reader.records();
    for (std::size_t index = 0; index < records.size(); ++index) {
        // The position in the directory is stored in the plan and is what the reader later gets to
        // find the entry's data.
        if (!pass.checkEntry(static_cast<std::uint32_t>(index), records[index]))
            return false;
    }
    return true;
}

bool checkPackageLayout(PackageRun& run)
{
    const PackageRequest& request = run.request;
    const PackageLayout& layout = run.layout;
    // importFullPackage tries the archive again as a common package on exactly this status, so
    // changing it here would break that second try.
    if (request.kind == PackageKind::Resource)
        return layout.gameProfile || run.fail(PackageStatus::MissingGameProfile);
    if (layout.gameProfile)
        return run.fail(PackageStatus::UnexpectedGameProfile, {}, std::string(kGameProfileName));
    // A common download may lack its version file, because finishCommonPackage then writes one
    // from the release. An import has no release to take the version from.
    if (request.kind == PackageKind::Common)
        return layout.commonVersion || !run.isLocalImport() ||
               run.fail(PackageStatus::MissingCommonVersion, {}, std::string(kCommonVersionName));
    if (!layout.program)
        return run.fail(PackageStatus::MissingProgram, {}, programEntryName(request));
    if (!layout.updater)
        return run.fail(PackageStatus::MissingUpdater, {}, request.updaterEntry);
    if (!layout.engineFont)
        return run.fail(PackageStatus::MissingEngineFiles, {}, std::string(kEngineFontEntry));
    if (!layout.programCommonVersion)
        return run.fail(PackageStatus::MissingCommonVersion, {}, std::string(kProgramCommonVersionEntry));
    return true;
}

bool checkFolderConflicts(PackageRun& run)
{
    // Pointers are sorted rather than the entries, so the plan keeps the archive's order for
    // extraction. They stay valid because the plan does not change here.
    std::vector<const PackageEntryPlan*> sorted;
    sorted.reserve(run.plan.size());
    for (const PackageEntryPlan& entry : run.plan)
        sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(),
              [](const PackageEntryPlan* a, const PackageEntryPlan* b) { return a->name < b->name; });
    for (std::size_t at = 1; at < sorted.size(); ++at) {
        const PackageEntryPlan& file = *sorted[at - 1];
        const std::string& next = sorted[at]->name;
        if (!file.directory && next.size() > file.name.size() && next.starts_with(file.name) &&
            next[file.name.size()] == '/')
            return run.fail(PackageStatus::ConflictingEntryPaths, {}, file.name);
    }
    return true;
}

}  // namespace OnlineUpdate
