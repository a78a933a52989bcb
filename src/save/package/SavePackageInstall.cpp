/*
 * Installs a package that has already been read into a save folder, slot by slot. Package::install
 * guards installUnchecked, which checks the package, the save folder and the target slots before
 * it writes, then builds SlotPlans and runs one SlotInstaller per plan. An installer unpacks into
 * a prepared folder, loads the thumbnails into memory, promotes the prepared folder to the slot
 * and writes the thumbnails last. The plans point into the package, and the installers share one
 * open archive and the caller's error text.
 */
#include "PackageLimits.h"
#include "SavePackage.h"

#include "save/folders/SavedSlots.h"
#include "save/folders/SlotNames.h"

#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/files/writing/DescriptorWrite.h"
#include "platform/files/writing/DurableSteps.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"
#include "platform/transactions/DirectoryCopy.h"
#include "platform/zip/ZipArchiveReader.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace SavePackage {

namespace {

const char* const kIncomplete = "存档导入未完成，请检查可用空间后重试";

// One hook for the whole process; the mutex lets it be set on one thread while an install reads it
// on another.
struct WriteHookSlot {
    std::mutex mutex;
    std::function<bool(std::string_view)> hook;
};

WriteHookSlot& writeHookSlot()
{
    static WriteHookSlot slot;
    return slot;
}

// True when no hook is set or the hook agrees. The hook is copied under the lock and called after
// the lock is released, so a hook that replaces itself does not deadlock on the non-recursive
// mutex.
bool passWriteHook(std::string_view name)
{
    std::function<bool(std::string_view)> hook;
    {
        WriteHookSlot& slot = writeHookSlot();
        const std::lock_guard lock(slot.mutex);
        hook = slot.hook;
    }
    return !hook || hook(name);
}

bool failInstall(std::string& error, const char* message)
{
    error = message;
    return false;
}

// One package slot and where it goes.
struct SlotPlan {
    int packageSlot = 0;
    int targetSlot = 0;
    // These pointers lead into Package::files, which must not change while a plan is in use.
    std::vector<const FileEntry*> files;       // the slot folder's own files
    std::map<std::string, const FileEntry*> thumbnails;  // by extension
};

// Sorts the package's files by slot. A nonzero `slot` overrides the destination: package slot 3
// with `slot` 7 gives packageSlot 3 and targetSlot 7, while `slot` 0 keeps 3 for both. Files whose
// owner has no SlotInfo are left out.
std::vector<SlotPlan> planSlots(const Package& package, uint32_t slot)
{
    std::vector<SlotPlan> plans;
    for (const SlotInfo& info : package.slots)
        plans.push_back({info.slot, slot != 0 ? static_cast<int>(slot) : info.slot, {}, {}});
    for (const FileEntry& file : package.files) {
        const int owner = SaveFileManager::packageEntrySlot(file.name);
        for (SlotPlan& plan : plans) {
            if (plan.packageSlot != owner)
                continue;
            // The last four characters are the key, so a name ending in "x.png" is stored under
            // ".png".
            if (file.name.starts_with("shot/"))
                plan.thumbnails[file.name.substr(file.name.size() - 4)] = &file;
            else
                plan.files.push_back(&file);
        }
    }
    return plans;
}

// Installs one plan. It keeps references to what the caller passed, so it must not outlive them;
// its inflate budget is its own and starts afresh for each slot.
class SlotInstaller {
public:
    SlotInstaller(Zip::ZipArchiveReader& reader, const fs::path& saveFolder, const SlotPlan& plan,
                  const GameLoading::LoadingCancellationToken& token, std::string& error)
        : reader_(reader), saveFolder_(saveFolder), plan_(plan), token_(token), error_(error),
          budget_(packageInflateBudget(&token, PackageStage::Extract))
    {
    }

    // The order protects the old slot: files and thumbnails are unpacked before publish, so a
    // damaged entry or a full disk during unpacking ends the chain while the slot is still
    // untouched.
    bool run()
    {
        const std::string target = SaveFileManager::slotFolderName(plan_.targetSlot);
        const std::string prepared = ".vesk-" + target + "-import";
        const bool done = prepare(prepared) && readThumbnails() && publish(prepared, target) && writeThumbnails(target);
        // A failed cleanup does not change the result; prepare clears the same name at the next
        // attempt.
        std::error_code ignored;
        fs::remove_all(saveFolder_ / prepared, ignored);  // gone after a publication; a failure's leftovers
        return done;
    }

private:
    // The budget is asked as well as the result, so a cancellation is reported as one even when
    // the read ended with another code.
    bool failWith(Zip::ZipArchiveReader::ReadResult result)
    {
        if (result == Zip::ZipArchiveReader::ReadResult::Cancelled || budget_.isCancelled())
            return failInstall(error_, kCancelledMessage);
        const bool overLimit = result == Zip::ZipArchiveReader::ReadResult::OverLimit;
        return failInstall(error_, overLimit ? kOverLimitMessage : kIncomplete);
    }

    // A fresh folder beside the slot holds the new content; what an earlier
    // attempt left under that name goes first.
    bool prepare(const std::string& prepared)
    {
        const fs::path folder = saveFolder_ / prepared;
        std::error_code error;
        fs::remove_all(folder, error);
        if (error || ::mkdir(folder.c_str(), 0777) != 0)
            return failInstall(error_, kIncomplete);
        int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const SlotCloser closeHandle(handle);
        if (handle < 0)
            return failInstall(error_, kIncomplete);
        // Entry names carry the package's slot folder, not the target's, so the prefix to cut
        // comes from packageSlot. The two differ when slot 3 is installed as slot 7.
        const std::string prefix = SaveFileManager::slotFolderName(plan_.packageSlot) + "/";
        for (const FileEntry* file : plan_.files) {
            const std::string name = file->name.substr(prefix.size());
            // "list.ini" is never written into a save; a slot holds only its own files.
            if (toLowerCopy(name) == "list.ini" || name.find('/') != std::string::npos)
                continue;
            if (!extractFile(handle, name, *file))
                return false;
        }
        // The files were flushed one by one; flushing the folder puts their names on storage too
        // before publish.
        return flushToStorage(handle) || failInstall(error_, kIncomplete);
    }

    bool extractFile(int folder, const std::string& name, const FileEntry& file)
    {
        if (!passWriteHook(name))
            return failInstall(error_, kIncomplete);
        // O_EXCL refuses an existing name, which also catches two entries that the file system
        // treats as the same name.
        int output = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const SlotCloser closeOutput(output);
        if (output < 0)
            return failInstall(error_, kIncomplete);
        const auto result = reader_.readEntry(file.zipIndex, kMaxEntryBytes, budget_,
                                              [output](const char* data, size_t size) {
                                                  return writeAllBytes(output, data, static_cast<int32_t>(size));
                                              });
        if (result != Zip::ZipArchiveReader::ReadResult::Done)
            return failWith(result);
        return flushToStorage(output) || failInstall(error_, kIncomplete);
    }

    bool readThumbnails()
    {
        for (const auto& [extension, file] : plan_.thumbnails) {
            // The map entry is made before reading, so an empty thumbnail still counts as present
            // and is written as an empty file instead of being removed.
            std::string& bytes = thumbnails_[extension];
            const auto result = reader_.readEntry(file->zipIndex, kMaxEntryBytes, budget_,
                                                  [&bytes](const char* data, size_t size) {
                                                      bytes.append(data, size);
                                                      return true;
                                                  });
            if (result != Zip::ZipArchiveReader::ReadResult::Done)
                return failWith(result);
        }
        return true;
    }

    bool publish(const std::string& prepared, const std::string& target)
    {
        File::DirectoryCopyLimits limits;
        limits.maxEntries = kMaxSlotFiles;
        limits.maxTotalBytes = kMaxInflatedBytes;
        limits.maxFileBytes = static_cast<int32_t>(kMaxEntryBytes);
        const GameLoading::LoadingCancellationToken token = token_;
        // The callback owns a copy of the token, so it does not refer back to this installer.
        limits.cancellation = [token] { return token.isCancellationRequested(); };
        if (File::promotePreparedFolderInFolder(saveFolder_, prepared, target, {}, limits))
            return true;
        return failInstall(error_, budget_.isCancelled() ? kCancelledMessage : kIncomplete);
    }

    // After the slot: each thumbnail replaced in one step, or removed when
    // the package has none of that kind.
    bool writeThumbnails(const std::string& target)
    {
        const fs::path shot = saveFolder_ / "shot";
        // An existing "shot" is accepted here; the open below then refuses it if it is a link or
        // not a folder.
        if (::mkdir(shot.c_str(), 0777) != 0 && errno != EEXIST)
            return failInstall(error_, kIncomplete);
        int folder = ::open(shot.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const SlotCloser closeFolder(folder);
        if (folder < 0)
            return failInstall(error_, kIncomplete);
        // Both kinds are visited even if the package has just one: with only a PNG, the PNG is
        // replaced and the slot's old BMP deleted, so no picture of the former save stays behind.
        for (const char* extension : {".png", ".bmp"}) {
            const std::string leaf = target + extension;
            const auto found = thumbnails_.find(extension);
            if (found == thumbnails_.end()) {
                if (::unlinkat(folder, leaf.c_str(), 0) != 0 && errno != ENOENT)
                    return failInstall(error_, kIncomplete);
                continue;
            }
            const std::string& bytes = found->second;
            if (replaceChildFileAtomically(folder, leaf, bytes.data(), static_cast<int32_t>(bytes.size()),
                                           0666, {}) != AtomicReplaceResult::Replaced)
                return failInstall(error_, kIncomplete);
        }
        return true;
    }

    Zip::ZipArchiveReader& reader_;
    const fs::path& saveFolder_;
    const SlotPlan& plan_;
    const GameLoading::LoadingCancellationToken& token_;
    std::string& error_;
    Zip::InflateBudget budget_;
    std::map<std::string, std::string> thumbnails_;
};

// May throw, for instance from the filesystem calls; install turns that into a message. Nothing is
// written to the save folder before create_directories.
bool installUnchecked(const Package& package, const SavePackageTarget& chosen, const fs::path& saveFolder,
                      uint32_t slot, std::string& error, const GameLoading::LoadingCancellationToken& token)
{
    if (!package.checkTargetCompatibility(chosen, error))
        return false;
    // A chosen target needs a package with exactly one slot; otherwise several slots would go to
    // the same folder.
    if (slot > 10 || (slot != 0 && package.slots.size() != 1))
        return failInstall(error, "导入目标档位无效");
    if (!package.source || package.source->stream < 0)
        return failInstall(error, "存档包尚未读取");
    Zip::ZipArchiveReader reader;
    struct stat info {};
    if (::fstat(package.source->stream, &info) != 0 ||
        reader.open(package.source->stream, static_cast<uint64_t>(info.st_size), kMaxDirectoryEntries) !=
            Zip::ZipArchiveReader::OpenResult::Opened)
        return failInstall(error, "存档包缓存不可读取，请重新选择文件");
    // A save folder that does not exist yet passes the link test, since its type is then
    // not_found, and is made further down.
    std::error_code linkError;
    if (fs::symlink_status(saveFolder, linkError).type() == fs::file_type::symlink ||
        !SaveFileManager::isPlainSaveTree(saveFolder / "shot"))
        return failInstall(error, "目标存档目录或截图目录不可用");
    const std::vector<SlotPlan> plans = planSlots(package, slot);
    // Every target is checked before the first is written, so a bad folder for slot 5 is found
    // while slot 1 is still untouched.
    for (const SlotPlan& plan : plans) {
        if (!SaveFileManager::isPlainSaveTree(saveFolder / SaveFileManager::slotFolderName(plan.targetSlot)))
            return failInstall(error, "目标档位目录不可用");
    }
    fs::create_directories(saveFolder);
    const fs::path root = fs::absolute(saveFolder);
    // The first failure stops the loop; slots installed before it stay installed.
    for (const SlotPlan& plan : plans) {
        if (!SlotInstaller(reader, root, plan, token, error).run())
            return false;
    }
    return true;
}

}  // namespace

bool Package::install(const SavePackageTarget& chosen, const fs::path& saveFolder, uint32_t slot,
                      std::string& error, const GameLoading::LoadingCancellationToken& token) const
{
    error.clear();
    bool installed = false;
    try {
        installed = installUnchecked(*this, chosen, saveFolder, slot, error, token);
    } catch (const std::exception&) {
        error = "存档导入未完成，请检查目录和可用空间后重试";
    }
    if (!installed)
        logMessage("SavePackage: install into %s failed: %s\n", saveFolder.string().c_str(), error.c_str());
    return installed;
}

// An empty function removes the hook. The hook gets the file's name inside the slot folder before
// the file is created, and false makes that install fail. Thumbnails do not pass through it.
void setInstallWriteHookForTesting(std::function<bool(std::string_view name)> hook)
{
    WriteHookSlot& slot = writeHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

}  // namespace SavePackage
