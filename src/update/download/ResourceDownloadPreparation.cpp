/*
 * Turns a request for one resource into finished package folders under a working directory. The
 * request is checked and planned, the plan's steps are checked against the installed folders, and
 * only then is the working directory created and the steps run in plan order. One StepPreparation
 * object serves the steps in turn: it downloads a step's archives, extracts them and, for
 * incremental steps, assembles them over a base folder. Download and package outcomes go straight
 * into the shared result, so failure details outlive the returned status. A failing step discards
 * the working directory, packages finished earlier included.
 */
#include "update/download/PreparedDownloads.h"

#include "update/catalog/CatalogIdentifier.h"
#include "update/download/ArtifactMirrorDownload.h"
#include "update/download/PreparationProgress.h"
#include "update/download/PreparationWorkDirectory.h"
#include "update/packages/IncrementalAssembly.h"
#include "update/packages/PackageKinds.h"
#include "update/planning/ResourceDownloadPlanner.h"

#include "platform/files/directories/FolderTreeRemoval.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <set>
#include <utility>

namespace OnlineUpdate {

namespace {

namespace fs = std::filesystem;

// Installed folders by lower-cased id. Two records of one id in different
// letter cases keep the first when they agree, and drop the id when not.
InstalledFolderMap normalizedInstalledFolders(const InstalledFolderMap& folders)
{
    InstalledFolderMap normalized;
    std::set<std::string> dropped;
    for (const auto& [id, path] : folders) {
        if (id.empty() || path.empty())
            continue;
        const std::string key = toLowerCopy(id);
        // An id that has once conflicted stays out. With three spellings of one id leading to /a,
        // /b and /a, the second erases the entry, and without this check the third would add /a
        // again.
        if (dropped.count(key) != 0)
            continue;
        const auto [found, inserted] = normalized.emplace(key, path);
        if (!inserted && found->second != path) {
            normalized.erase(found);
            dropped.insert(key);
        }
    }
    return normalized;
}

bool usesIncrementalArchive(ResourceDownloadStepKind kind)
{
    return kind == ResourceDownloadStepKind::Incremental || kind == ResourceDownloadStepKind::FullThenIncremental;
}

// One step's downloads and folders, in the working directory's names.
class StepPreparation {
public:
    StepPreparation(const ResourceDownloadPreparationRequest& request, PreparedResourceDownload& result,
                    const HttpsFileDownloader& downloadToFile, const InstalledFolderMap& installedFolders)
        : request_(request), result_(result), downloadToFile_(downloadToFile), installedFolders_(installedFolders)
    {
    }

    // The step's archives and its finished folder; a PreparationStatus.
    std::uint32_t run(const ResourceDownloadStep& step, std::uint64_t index, std::uint64_t count,
                      std::uint64_t completed)
    {
        const CatalogResource& entry = *step.entry;
        // The object is reused for the next step, so the per-step state is reset here; a leftover
        // offset_ or mainArchive_ would give wrong progress or the previous step's archive path.
        step_ = &step;
        index_ = index;
        count_ = count;
        completed_ = completed;
        offset_ = 0;
        baseUrls_.clear();
        mainArchive_.clear();
        // An entry without a release leaves baseUrls_ empty. A named release must be in the
        // catalog with at least one URL, or the step ends before anything is downloaded.
        if (!entry.release.empty()) {
            const auto release = request_.catalog->releases.find(toLowerCopy(entry.release));
            if (release == request_.catalog->releases.end() || release->second.empty())
                return PreparationStatus::ReleaseUnavailable;
            baseUrls_ = release->second;
        }
        if (!report(0, 0))
            return PreparationStatus::Cancelled;
        if (const std::uint32_t status = downloadArchives(); status != PreparationStatus::Prepared)
            return status;
        // Stage 1 begins with the step's bytes counted in full, and this is the last point in the
        // step where cancelling is noticed: buildFolder does not ask.
        if (!report(step.downloadBytes, 1))
            return PreparationStatus::Cancelled;
        return buildFolder();
    }

    // The full archive, or for an incremental-only step the first archive downloaded. Both paths
    // describe the latest run and change with the next one, so they are read right after run
    // returns Prepared.
    fs::path archivePath() const { return mainArchive_; }
    fs::path preparedPath() const { return folder(""); }

private:
    fs::path archive(const std::string& suffix) const
    {
        // Names come from the step's position, not from the resource id, so two steps cannot share
        // a name. Step 0 with chain index 1 gives archives/package-0-chain-2.zip here and
        // prepared/package-0-chain-2 from folder.
        return request_.workDirectory / "archives" / ("package-" + std::to_string(index_) + suffix + ".zip");
    }
    fs::path folder(const std::string& suffix) const
    {
        return request_.workDirectory / "prepared" / ("package-" + std::to_string(index_) + suffix);
    }
    static std::string chainSuffix(std::size_t chainIndex) { return "-chain-" + std::to_string(chainIndex + 1); }

    bool report(std::uint64_t itemBytes, std::uint32_t stage) const
    {
        return askPreparationProgress(request_.progress, {index_, count_, step_->entry->id, itemBytes, completed_ + itemBytes,
                                              result_.totalBytes, stage});
    }

    std::uint32_t download(const CatalogArtifact& artifact, const fs::path& target)
    {
        ArtifactDownloadRequest transfer = artifactDownloadRequest(*request_.sources, artifact, target);
        transfer.downloadToFile = downloadToFile_;
        transfer.downloadToMemory = request_.downloadToMemory;
        transfer.partDirectory = request_.partDirectory;
        transfer.artifactBaseUrls = baseUrls_;
        // Copied into the callback because offset_ moves on after the transfer. With a full
        // archive of 100 bytes done and 30 of an incremental 40 received, the step reports 130;
        // the two limits keep it from passing 140 if more bytes are counted than declared.
        const std::uint64_t offset = offset_;
        const std::uint64_t size = artifact.size;
        transfer.progress = [this, offset, size](std::uint64_t now, std::uint64_t) {
            return report(std::min(std::min(now, size) + offset, step_->downloadBytes), 0);
        };
        // Zero is success; other numbers travel unchanged through downloadArchives and run into
        // the result's status, so they share one numbering with PreparationStatus.
        const auto status = static_cast<std::uint32_t>(downloadArtifactFromMirrors(transfer, result_.downloadResult));
        offset_ += artifact.size;
        return status;
    }

    std::uint32_t downloadArchives()
    {
        const CatalogResource& entry = *step_->entry;
        const ResourceDownloadStepKind kind = step_->kind;
        if (kind != ResourceDownloadStepKind::Incremental) {
            mainArchive_ = archive("-full");
            if (const std::uint32_t status = download(entry.artifact, mainArchive_); status != 0)
                return status;
        }
        if (!entry.incrementalChain.empty()) {
            // Chain entries before firstChainIndex are skipped. In a chain of four with
            // firstChainIndex 2, the archives -chain-3 and -chain-4 are fetched, in that order.
            for (std::size_t n = static_cast<std::size_t>(step_->firstChainIndex); n < entry.incrementalChain.size();
                 ++n) {
                const fs::path target = archive(chainSuffix(n));
                if (mainArchive_.empty())
                    mainArchive_ = target;
                if (const std::uint32_t status = download(entry.incrementalChain[n], target); status != 0)
                    return status;
            }
        } else if (usesIncrementalArchive(kind)) {
            const fs::path target = archive("-incremental");
            if (mainArchive_.empty())
                mainArchive_ = target;
            // The dereference relies on checkSteps, which refuses a step of these kinds without an
            // incrementalArtifact.
            if (const std::uint32_t status = download(*entry.incrementalArtifact, target); status != 0)
                return status;
        }
        return PreparationStatus::Prepared;
    }

    bool packageDone(PackageInstallResult outcome)
    {
        // Overwrites the previous outcome, so packageResult describes the latest package
        // operation. Callers stop at the first false, which leaves the failing outcome in place.
        result_.packageResult = std::move(outcome);
        return result_.packageResult.status == PackageStatus::Completed;
    }

    std::uint32_t buildFolder()
    {
        const CatalogResource& entry = *step_->entry;
        const std::string& version = request_.engineVersion;
        const ResourceDownloadStepKind kind = step_->kind;
        if (kind == ResourceDownloadStepKind::FullOnly) {
            return packageDone(extractFullResourcePackage(entry, version, mainArchive_, folder(""), kPackageLimits))
                       ? PreparationStatus::Prepared
                       : PreparationStatus::PackageRefused;
        }
        std::vector<fs::path> temporary;
        fs::path base;
        if (kind == ResourceDownloadStepKind::FullThenIncremental) {
            base = folder("-full");
            // Only folders made in this step go on the temporary list. The installed folder used
            // as base below must stay off it, because the loop at the end deletes the listed
            // trees.
            temporary.push_back(base);
            if (!packageDone(extractFullResourcePackage(entry, version, archive("-full"), base, kPackageLimits)))
                return PreparationStatus::PackageRefused;
        } else {
            const auto installed = installedFolders_.find(toLowerCopy(entry.id));
            if (installed == installedFolders_.end())
                return PreparationStatus::InvalidRequest;
            base = installed->second;
        }
        if (entry.incrementalChain.empty()) {
            const fs::path overlay = folder("-overlay");
            temporary.push_back(overlay);
            // The || stops at a failed extraction, so assembly does not run on an incomplete
            // overlay and does not overwrite the failure in packageResult.
            if (!packageDone(
                    extractIncrementalResourcePackage(entry, version, archive("-incremental"), overlay, kPackageLimits)) ||
                !packageDone(assembleIncrementalDownload(entry, base, overlay, folder(""), kPackageLimits)))
                return PreparationStatus::PackageRefused;
        } else {
            std::vector<fs::path> steps;
            for (std::size_t n = static_cast<std::size_t>(step_->firstChainIndex); n < entry.incrementalChain.size();
                 ++n) {
                steps.push_back(folder(chainSuffix(n)));
                temporary.push_back(steps.back());
                if (!packageDone(extractChainStepPackage(entry, version, n, archive(chainSuffix(n)), steps.back(),
                                                         kPackageLimits)))
                    return PreparationStatus::PackageRefused;
            }
            if (!packageDone(assembleChainDownload(entry, base, steps, folder(""), kPackageLimits)))
                return PreparationStatus::PackageRefused;
        }
        // Removed only once assembly has finished with them. Earlier failure returns leave these
        // folders behind, and prepareResourceDownload then discards the working directory.
        for (const fs::path& path : temporary) {
            if (!removeFolderTree(path.string()))
                return PreparationStatus::RemovalFailed;
        }
        return PreparationStatus::Prepared;
    }

    const ResourceDownloadPreparationRequest& request_;
    PreparedResourceDownload& result_;
    const HttpsFileDownloader& downloadToFile_;
    const InstalledFolderMap& installedFolders_;
    const ResourceDownloadStep* step_ = nullptr;
    std::uint64_t index_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t completed_ = 0;
    std::uint64_t offset_ = 0;  // bytes of the step's archives already downloaded
    std::vector<std::string> baseUrls_;
    fs::path mainArchive_;
};

// Every step must be buildable before the disk is touched.
bool checkSteps(const ResourceDownloadPlan& plan, const InstalledFolderMap& installedFolders,
                PreparedResourceDownload& result)
{
    for (const ResourceDownloadStep& step : plan.steps) {
        if (!step.entry || !isValidCatalogIdentifier(step.entry->id)) {
            result.subjectId = step.entry ? step.entry->id : std::string();
            return false;
        }
        const CatalogResource& entry = *step.entry;
        // Set before the checks, so a refusal names the step at fault; when every step passes, the
        // plan's own subject is put back.
        result.subjectId = entry.id;
        if (usesIncrementalArchive(step.kind) && !entry.incrementalArtifact)
            return false;
        if (!entry.incrementalChain.empty() && step.firstChainIndex >= entry.incrementalChain.size())
            return false;
        if (step.kind == ResourceDownloadStepKind::Incremental &&
            installedFolders.count(toLowerCopy(entry.id)) == 0)
            return false;
    }
    result.subjectId = plan.subjectId;
    return true;
}

}  // namespace

PreparedResourceDownload prepareResourceDownload(const ResourceDownloadPreparationRequest& request)
{
    PreparedResourceDownload result;
    result.workDirectory = request.workDirectory;
    if (!request.catalog || !request.sources || request.requestedId.empty() || request.engineVersion.empty() ||
        request.workDirectory.empty() || request.sources->catalogUrls.empty())
        return result;

    const ResourceDownloadPlan plan = planResourceDownload(*request.catalog, request.requestedId,
                                                           request.engineVersion, request.installedArtifacts, request.mode);
    result.planStatus = plan.status;
    result.subjectId = plan.subjectId;
    result.totalBytes = plan.totalBytes;
    if (plan.status != ResourceDownloadPlanStatus::Planned) {
        result.status = PreparationStatus::PlanFailed;
        return result;
    }
    const InstalledFolderMap installedFolders = normalizedInstalledFolders(request.installedFolders);
    if (!checkSteps(plan, installedFolders, result))
        return result;

    // A failure here returns without discarding, so this function removes the directory only after
    // the call has reported Prepared.
    result.status = createPreparationWorkDirectory(request.workDirectory, true);
    if (result.status != PreparationStatus::Prepared)
        return result;

    // A named local because StepPreparation keeps a reference to it; passing a temporary to the
    // constructor would leave that reference dangling.
    const HttpsFileDownloader downloadToFile =
        request.downloadToFile ? request.downloadToFile : defaultArtifactFileDownloader(request.partDirectory);
    StepPreparation preparation(request, result, downloadToFile, installedFolders);
    std::uint64_t completed = 0;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        const ResourceDownloadStep& step = plan.steps[k];
        result.subjectId = step.entry->id;
        result.status = preparation.run(step, k, plan.steps.size(), completed);
        if (result.status != PreparationStatus::Prepared) {
            // The collected paths point into the directory about to go, so the list is emptied
            // first. A failed removal replaces the step's own status, while downloadResult and
            // packageResult keep its details.
            result.packages.clear();
            if (!discardPreparationWorkDirectory(request.workDirectory))
                result.status = PreparationStatus::RemovalFailed;
            return result;
        }
        result.packages.push_back({*step.entry, step.kind, preparation.archivePath(), preparation.preparedPath()});
        // Added only after success, so the next step's overall count starts where this one ended:
        // after steps of 140 and 60 bytes it stands at 200.
        completed += step.downloadBytes;
    }
    result.subjectId.clear();
    return result;
}

}  // namespace OnlineUpdate
