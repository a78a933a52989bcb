/*
 * Exports one slot or all saved slots into a zip file. The request is planned completely first,
 * with interrupted slot copies recovered and the files listed, and only then is the destination
 * opened. The manifest is added as the first entry and the save files follow as sources, which
 * libzip reads and compresses when the archive is closed. If writing fails, the partial output is
 * discarded, or emptied when it cannot be deleted. Exceptions are turned into a message at the
 * outer layer, so callers see only a bool and a text.
 */
#include "SavePackageExport.h"

#include "ExportFileList.h"
#include "PackageManifest.h"
#include "SavePackage.h"
#include "ZipDestination.h"

#include "save/folders/PackageIdentity.h"
#include "save/folders/SavedSlots.h"
#include "save/folders/SlotNames.h"

#include "platform/log/Log.h"
#include "platform/transactions/DirectoryTransactionRecovery.h"
#include "platform/zip/ZipEntryTimes.h"
#include "platform/zip/ZipFileSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace SavePackage {

namespace {

// Level 1 is deflate's fastest setting, trading some size for speed.
constexpr int kCompressionLevel = 1;
constexpr uint32_t kLastSlot = 10;

// The game name and namespace are tested for emptiness separately from the identity check. These
// texts go into the manifest unescaped, so this must pass before one is built.
bool isValidTarget(const SavePackageTarget& target)
{
    return !target.gameName.empty() && !target.saveNamespace.empty() &&
           SaveFileManager::isValidPackageIdentity(target.gameId, target.gameName, target.saveNamespace);
}

// A slot copy that a crash cut short leaves a staging or backup folder
// beside the slot; finishing or rolling it back first means the export
// sees a whole slot. Only a real folder is visited: a linked save folder is
// refused later.
void recoverSlotFolders(const fs::path& saveFolder)
{
    std::error_code error;
    // A failed status query does not report a directory either, so a missing folder also ends
    // here.
    if (fs::symlink_status(saveFolder, error).type() != fs::file_type::directory)
        return;
    const fs::path root = fs::absolute(saveFolder, error);
    if (error)
        return;
    for (int slot = 1; slot <= static_cast<int>(kLastSlot); ++slot) {
        const std::string folder = SaveFileManager::slotFolderName(slot);
        // A failed recovery is only logged, and the other slots still get their turn; whether a
        // slot can be exported is decided when its files are collected.
        if (!File::recoverDirectoryTransactionInFolder(root, folder))
            logMessage("SavePackage: recovery of %s before export failed\n", folder.c_str());
    }
}

// The destination must lie outside the folder that holds every game's
// save folder: a package written there would be taken for save data.
bool isInsideSaves(const fs::path& saveFolder, const std::string& destination)
{
    // weakly_canonical resolves links in the part of the path that exists and accepts a file that
    // does not exist yet, so a destination reached through a link is compared by its real place.
    const fs::path packaged = fs::weakly_canonical(fs::path(destination));
    const fs::path saves = fs::weakly_canonical(fs::absolute(saveFolder).parent_path());
    const fs::path relative = packaged.lexically_relative(saves);
    // For a save folder /data/saves/game, the destination /data/saves/a.zip gives "a.zip" and
    // counts as inside, while /data/out/a.zip gives "../out/a.zip" and counts as outside.
    return !relative.empty() && *relative.begin() != "..";
}

// Checks the export can go ahead and lists what it packs (steps before any
// file exists).
bool planExport(const fs::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                const std::string& destination, std::vector<ExportItem>& items, std::string& error)
{
    if (!isValidTarget(target) || slot > kLastSlot) {
        error = "游戏或存档选择无效";
        return false;
    }
    // Recovery has to precede the listing, otherwise a slot whose folder is still waiting in a
    // backup could be left out.
    recoverSlotFolders(saveFolder);
    // Slot 0 stands for every saved slot. A single slot is not tested for existence here;
    // collectExportItems refuses it if it has no "game.ini".
    const std::vector<int> slots =
        slot != 0 ? std::vector<int>{static_cast<int>(slot)} : SaveFileManager::listSavedSlots(saveFolder);
    if (slots.empty()) {
        error = "没有可导出的存档";
        return false;
    }
    if (isInsideSaves(saveFolder, destination)) {
        error = "请将导出文件保存到游戏存档目录之外";
        return false;
    }
    std::error_code linkError;
    if (fs::symlink_status(saveFolder, linkError).type() == fs::file_type::symlink) {
        error = "存档目录不能是链接";
        return false;
    }
    return collectExportItems(saveFolder, slots, items, error);
}

// What the source reads later must be this very file.
bool describeFile(const ExportItem& item, Zip::ExportedFile& file, std::string& error)
{
    // O_NOFOLLOW refuses a file that has become a link since it was listed, and O_NONBLOCK keeps
    // the open from waiting on a pipe.
    const int descriptor = ::open(item.source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        const int code = descriptor < 0 ? errno : (S_ISREG(info.st_mode) ? errno : EINVAL);
        if (descriptor >= 0)
            ::close(descriptor);
        error = std::string("无法读取存档文件：") + std::strerror(code);
        return false;
    }
    ::close(descriptor);
    // Only the size and the device and inode numbers are kept, not the descriptor, so a large
    // export does not hold every file open at once.
    file = {item.source.string(), static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino)};
    return true;
}

// Takes over `source` in every case. A null source counts as a failure, so callers can pass the
// result of a create call directly.
bool addEntry(zip_t* archive, const std::string& name, zip_source_t* source)
{
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes ownership only when the add succeeds, so the source is freed here. After a
        // successful add it belongs to the archive and must not be freed, even if setting the
        // compression fails.
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                    kCompressionLevel) == 0;
}

// Frees an archive that was not closed; its sources go with it.
struct ArchiveGuard {
    zip_t* archive = nullptr;
    ~ArchiveGuard()
    {
        if (archive)
            zip_discard(archive);
    }
};

bool writeArchive(const SavePackageTarget& target, const std::vector<ExportItem>& items,
                  ZipDestination& destination, std::string& error)
{
    zip_source_t* output = destination.createSource([](int descriptor) { return Zip::clearEntryTimes(descriptor, 1); });
    zip_error_t openError;
    zip_error_init(&openError);
    // ZIP_TRUNCATE starts from an empty archive whatever the output holds. On success the archive
    // owns `output`; on failure it still belongs to this method and is freed below.
    ArchiveGuard guard{output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr};
    zip_error_fini(&openError);
    if (!guard.archive) {
        if (output)
            zip_source_free(output);
        error = "无法创建存档包";
        return false;
    }

    const std::string manifest = buildManifest(target);
    // The last argument 0 means libzip neither copies nor frees these bytes, so `manifest` must
    // stay unchanged until zip_close has read them.
    zip_source_t* manifestSource = zip_source_buffer(guard.archive, manifest.data(), manifest.size(), 0);
    // Index 0 is the manifest because it is the first entry added to an empty archive; adding
    // anything before it would date the wrong entry.
    if (!addEntry(guard.archive, kManifestName, manifestSource) ||
        zip_file_set_mtime(guard.archive, 0, std::time(nullptr), 0) != 0) {
        error = "无法写入存档包信息";
        return false;
    }

    // One flag per source, alive until the archive is closed or discarded.
    std::deque<bool> sourceFailed;
    for (const ExportItem& item : items) {
        Zip::ExportedFile file;
        if (!describeFile(item, file, error))
            return false;
        // A deque keeps references to its elements valid as it grows, and each source holds on to
        // its flag. A vector<bool> could not even provide a real bool reference.
        bool& failed = sourceFailed.emplace_back(false);
        if (!addEntry(guard.archive, item.entryName, Zip::createExportedFileSource(guard.archive, file, failed))) {
            error = "存档读取、压缩或导出写入失败，请检查可用空间";
            return false;
        }
    }

    // The save files are compressed and written here, so read errors and a full disk appear now
    // and not while entries are added. A successful close frees the archive, and the guard must
    // let go of it to avoid a second free.
    if (zip_close(guard.archive) == 0) {
        guard.archive = nullptr;
        return true;
    }
    // A failed source is reported ahead of a failed commit, since an unreadable save file can
    // itself be why the close failed.
    const bool readFailed = std::find(sourceFailed.begin(), sourceFailed.end(), true) != sourceFailed.end();
    if (readFailed)
        error = "存档读取、压缩或导出写入失败，请检查可用空间";
    else if (destination.commitFailed())
        error = "存档包未能完整保存";
    else
        error = "存档打包或写入失败，请检查可用空间";
    return false;
}

bool writeUnchecked(const fs::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                    const std::string& destination, bool& created, std::string& error)
{
    std::vector<ExportItem> items;
    if (!planExport(saveFolder, target, slot, destination, items, error))
        return false;

    ZipDestination output;
    std::string systemError;
    if (!output.open(fs::path(destination), systemError)) {
        error = "无法打开导出位置：" + systemError;
        return false;
    }
    // Set once the destination is open and not reset later, so it can be true even when the export
    // fails and the partial file is discarded.
    created = true;
    if (writeArchive(target, items, output, error))
        return true;

    // writeArchive has returned, so its guard has already released the archive. If discarding
    // fails, the notice is appended to the first error, and truncateLeftover decides which of the
    // two texts the player gets.
    if (!output.discard(systemError)) {
        error += output.truncateLeftover()
                     ? "\n未能删除未完成的存档包，已清空内容，请在导出位置手动删除空文件："
                     : "\n未能删除或确认清空未完成的存档包，请在导出位置手动删除：";
        error += systemError;
    }
    return false;
}

}  // namespace

bool writePackage(const fs::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                  const std::string& destination, bool& created, std::string& error)
{
    error.clear();
    created = false;
    try {
        // Path resolution and memory allocation can throw. `created` is left as it was at that
        // moment, so the caller still learns whether the destination had been opened.
        return writeUnchecked(saveFolder, target, slot, destination, created, error);
    } catch (const std::exception&) {
        error = "无法读取或导出存档，请检查文件位置和可用空间";
        return false;
    }
}

// The variant for callers that do not need `created`; it also logs a failure.
bool exportPackage(const fs::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                   const std::string& destination, std::string& error)
{
    bool created = false;
    const bool written = writePackage(saveFolder, target, slot, destination, created, error);
    if (!written)
        logMessage("SavePackage: export of %s failed: %s\n", saveFolder.string().c_str(), error.c_str());
    return written;
}

}  // namespace SavePackage
