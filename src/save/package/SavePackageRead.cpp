/*
 * Turns a package file into a checked Package without touching a save folder. readPackage guards
 * readUnchecked, which caches the file, opens the copy as a ZIP, finds the optional top folder and
 * takes the entries in directory order through readEntry. That function tells ignored files, the
 * manifest and slot files apart and collects the findings in one ReadState. What depends on
 * several entries, such as a slot without its game.ini, is judged after the loop, and the Package
 * is filled last.
 */
#include "SavePackageRead.h"

#include "PackageCache.h"
#include "PackageManifest.h"

#include "save/folders/PackageIdentity.h"
#include "save/folders/SlotNames.h"
#include "save/versions/SaveSlotVersionCheck.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"
#include "platform/zip/ZipArchiveReader.h"
#include "platform/zip/ZipEntryName.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>

namespace SavePackage {

namespace {

constexpr uint16_t kEncryptedFlag = 0x0001;

const char* const kCorrupt = "存档包内容损坏或未传输完整";

// What one read gathers. `names` runs parallel to reader.records(), so an index is valid for both.
struct ReadState {
    Zip::ZipArchiveReader reader;
    Zip::InflateBudget budget;
    std::vector<std::string> names;  // as read, empty where unreadable
    // Ends with its slash, as in "game/"; empty when the manifest is at the root or absent.
    std::string topFolder;
    // Lower-case names of the files accepted so far, without the top folder.
    std::unordered_set<std::string> nameSet;
    // Slots that own at least one entry; slotInfos holds those whose game.ini was read, and the
    // two must cover the same slots in the end.
    std::set<int> seenSlots;
    std::map<int, SlotInfo> slotInfos;
    bool manifestValid = false;
    SavePackageTarget target;
    std::vector<FileEntry> files;
};

bool failRead(std::string& error, const char* message)
{
    error = message;
    return false;
}

const char* messageOf(Zip::ZipArchiveReader::ReadResult result)
{
    switch (result) {
    case Zip::ZipArchiveReader::ReadResult::OverLimit:
        return kOverLimitMessage;
    case Zip::ZipArchiveReader::ReadResult::Cancelled:
        return kCancelledMessage;
    default:
        return kCorrupt;
    }
}

// Inflates an entry with an empty sink: the bytes are dropped, but the data is verified and the
// budget applies.
bool drain(ReadState& state, uint64_t index, std::string& error)
{
    const auto result = state.reader.readEntry(index, kMaxEntryBytes, state.budget, {});
    return result == Zip::ZipArchiveReader::ReadResult::Done || failRead(error, messageOf(result));
}

// Reads an entry into memory, at most `cap` bytes. On failure `bytes` may hold a part of it.
bool extractWhole(ReadState& state, uint64_t index, uint64_t cap, std::string& bytes, std::string& error)
{
    if (state.reader.records()[index].uncompressedSize > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return failRead(error, "存档信息超出系统可处理范围");
    bytes.clear();
    const auto result = state.reader.readEntry(index, cap, state.budget, [&bytes](const char* data, size_t size) {
        bytes.append(data, size);
        return true;
    });
    return result == Zip::ZipArchiveReader::ReadResult::Done || failRead(error, messageOf(result));
}

// An unreadable name is stored as an empty string rather than skipped, which keeps the indexes in
// step; findTopFolder or readEntry refuses it later.
void readNames(ReadState& state)
{
    for (const Zip::ZipDirectoryRecord& record : state.reader.records()) {
        std::string name;
        if (!Zip::zipEntryNameOfRecord(record, record.flags, name))
            name.clear();
        state.names.push_back(std::move(name));
    }
}

// The manifest at the root, or else inside exactly one top folder.
bool findTopFolder(ReadState& state, std::string& error)
{
    for (const std::string& name : state.names) {
        if (name == kManifestName)
            return true;
    }
    for (const std::string& name : state.names) {
        if (name.empty())
            return failRead(error, "无法读取存档包文件名");
        // Only one level counts: for "a/b/" plus the manifest name, the comparison starts after
        // "a/" and fails, so the entry is passed over.
        const size_t slash = name.find('/');
        if (slash == std::string::npos || name.compare(slash + 1, std::string::npos, kManifestName) != 0)
            continue;
        if (!state.topFolder.empty())
            return failRead(error, "存档包包含多个游戏目录，请分别导入");
        state.topFolder = name.substr(0, slash + 1);
    }
    // Finding no manifest is no error yet; manifestValid then stays false and readUnchecked
    // reports it.
    return true;
}

// An acceptable relative path (no "\" or NUL either: another unpacker may
// take a backslash for a separator) of a plain file or folder.
bool normalizeEntryName(const Zip::ZipDirectoryRecord& record, std::string& name)
{
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos ||
        !Zip::fitsPlatformNameLimits(name))
        return false;
    // Type 0 means that the archive recorded no Unix file type; links, devices and other special
    // files are refused.
    const uint32_t type = Zip::zipUnixFileType(record);
    if (type != 0 && type != Zip::kZipUnixDirectory && type != Zip::kZipUnixRegularFile)
        return false;
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(name);
    if (normalized.status != RelativePathStatus::Ok)
        return false;
    // The caller goes on with the normalized spelling, so the prefix and duplicate checks compare
    // like with like.
    name = normalized.path;
    return true;
}

bool isIgnoredName(const std::string& name)
{
    return name.starts_with("__MACOSX/") || name == ".DS_Store" || name.ends_with("/.DS_Store");
}

// A manifest that cannot be parsed stops the read at once. One that parses but holds an
// unacceptable identity only leaves manifestValid false, which is reported after the loop.
bool readManifestEntry(ReadState& state, uint64_t index, std::string& error)
{
    std::string bytes;
    if (!extractWhole(state, index, kMaxManifestBytes, bytes, error))
        return false;
    if (!parseManifest(bytes, state.target))
        return failRead(error, "不支持此存档包格式");
    const SavePackageTarget& target = state.target;
    state.manifestValid = !target.gameName.empty() && !target.saveNamespace.empty() &&
                          SaveFileManager::isValidPackageIdentity(target.gameId, target.gameName,
                                                                  target.saveNamespace);
    return true;
}

// Notes the slot as seen, then parses its game.ini or just verifies the data. The comparison is
// exact: "Game.ini" passes as an ordinary file and gives the slot no SlotInfo.
bool readSlotEntry(ReadState& state, uint64_t index, const std::string& name, int slot, std::string& error)
{
    state.seenSlots.insert(slot);
    if (name == SaveFileManager::slotFolderName(slot) + "/game.ini") {
        std::string bytes;
        SlotInfo info;
        if (!extractWhole(state, index, kMaxEntryBytes, bytes, error) || !readSlotVersions(slot, bytes, info, error))
            return false;
        state.slotInfos[slot] = info;
    } else if (!drain(state, index, error)) {
        return false;
    }
    // The limit counts the files of all slots together.
    if (state.files.size() >= kMaxSlotFiles)
        return failRead(error, kOverLimitMessage);
    state.files.push_back({name, static_cast<uint32_t>(index)});
    return true;
}

// The order of the checks matters: a name is normalized before it is compared, and ignored files
// leave before the top folder test because "__MACOSX/" lies beside that folder.
bool readEntry(ReadState& state, uint64_t index, std::string& error)
{
    const Zip::ZipDirectoryRecord& record = state.reader.records()[index];
    // Methods 0 and 8 are stored and deflated data in the ZIP format.
    if ((record.method != 0 && record.method != 8) || (record.flags & kEncryptedFlag))
        return failRead(error, "存档包含不支持的文件条目");
    std::string name = state.names[index];
    if (name.empty())
        return failRead(error, "无法读取存档包文件名");
    const bool folder = name.back() == '/';
    if (folder)
        name.pop_back();
    if (!normalizeEntryName(record, name))
        return failRead(error, "存档包含非法路径或链接");
    if (folder)
        return true;
    if (isIgnoredName(name))
        return drain(state, index, error);
    // With topFolder "game/", "game/x/y" becomes "x/y", so later steps need not know about the top
    // folder.
    if (!state.topFolder.empty()) {
        if (!name.starts_with(state.topFolder))
            return failRead(error, "文件不属于所选存档目录");
        name.erase(0, state.topFolder.size());
    }
    // Lower case makes "A.dat" and "a.dat" duplicates, since one would overwrite the other on a
    // file system that ignores case.
    if (!state.nameSet.insert(toLowerCopy(name)).second)
        return failRead(error, "存档包含重复文件");
    const int slot = SaveFileManager::packageEntrySlot(name);
    // The manifest is taken out before files without a slot are refused.
    if (name == kManifestName)
        return readManifestEntry(state, index, error);
    if (slot == 0)
        return failRead(error, "文件不属于存档档位");
    return readSlotEntry(state, index, name, slot, error);
}

// No file may stand where another entry needs a folder.
bool hasFileFolderClash(const std::unordered_set<std::string>& names)
{
    // For "a/b/c" the prefixes "a" and "a/b" are looked up. The names are in lower case, so a
    // clash that differs only in letter case counts too.
    for (const std::string& name : names) {
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            if (names.count(name.substr(0, slash)))
                return true;
        }
    }
    return false;
}

bool readUnchecked(const std::string& path, Package& package, std::string& error,
                   const GameLoading::LoadingCancellationToken& token)
{
    // Until the last check has passed, the source is held only here, so an early return lets go of
    // the cached copy.
    auto source = std::make_shared<Package::Source>();
    ReadState state;
    state.budget = packageInflateBudget(&token, PackageStage::Verify);
    uint64_t size = 0;
    if (!cachePackageFile(path, *source, state.budget, size, error))
        return false;
    switch (state.reader.open(source->stream, size, kMaxDirectoryEntries)) {
    case Zip::ZipArchiveReader::OpenResult::NotZip:
        return failRead(error, "所选文件不是有效的 ZIP 存档包");
    case Zip::ZipArchiveReader::OpenResult::TooManyEntries:
        return failRead(error, kOverLimitMessage);
    case Zip::ZipArchiveReader::OpenResult::Opened:
        break;
    }
    readNames(state);
    if (!findTopFolder(state, error))
        return false;
    for (uint64_t index = 0; index < state.names.size(); ++index) {
        if (!readEntry(state, index, error))
            return false;
    }
    bool complete = state.manifestValid && !state.slotInfos.empty();
    // If entries were seen for slots 1 and 3 but only slot 1 had a game.ini, `complete` turns
    // false.
    for (const int slot : state.seenSlots)
        complete = complete && state.slotInfos.count(slot) > 0;
    if (!complete)
        return failRead(error, "存档包缺少游戏信息或档位 game.ini");
    if (hasFileFolderClash(state.nameSet))
        return failRead(error, "存档包文件与目录重名");

    package.source = std::move(source);
    package.target.gameId = std::move(state.target.gameId);
    package.target.gameName = std::move(state.target.gameName);
    package.target.saveNamespace = std::move(state.target.saveNamespace);
    // The map is ordered, so the slots come out in ascending number.
    for (const auto& [slot, info] : state.slotInfos)
        package.slots.push_back(info);
    package.files = std::move(state.files);
    return true;
}

}  // namespace

bool readPackage(const std::string& path, Package& package, std::string& error,
                 const GameLoading::LoadingCancellationToken& token)
{
    package = Package{};
    error.clear();
    bool read = false;
    try {
        read = readUnchecked(path, package, error, token);
    } catch (const std::exception&) {
        error = "存档包无法读取或内存不足";
    }
    // An exception can strike while the package is being filled, so it is reset again on failure.
    if (!read) {
        package = Package{};
        logMessage("SavePackage: read of %s failed: %s\n", path.c_str(), error.c_str());
    }
    return read;
}

// `slotInfo` is written only after the checks, so a failure leaves it as it was.
bool readSlotVersions(std::int32_t slot, const std::string& bytes, SlotInfo& slotInfo, std::string& error)
{
    error.clear();
    // fromText gets a C string, which ends at the first NUL, so such bytes are refused instead of
    // being read in part.
    if (bytes.empty() || bytes.find('\0') != std::string::npos)
        return failRead(error, "存档 game.ini 格式错误");
    const INIReader gameIni = INIReader::fromText(bytes.c_str());
    if (gameIni.parseError() != 0)
        return failRead(error, "存档 game.ini 格式错误");
    const SaveVersionStamps stamps = readSaveVersionStamps(gameIni);
    slotInfo.slot = slot;
    slotInfo.engineVersion = stamps.engineVersion;
    slotInfo.resourceVersion = stamps.resourceVersion;
    slotInfo.minimumReaderVersion = stamps.minimumReaderVersion;
    return true;
}

}  // namespace SavePackage
