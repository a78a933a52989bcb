/*
 * Turns a sample collection on disk into an online fixture: zip packages, three catalogs that list
 * them, and install records written back into the collection. Files are gathered into PackageFile
 * lists, zipped, and read back as a WrittenArtifact, whose size and CRC-32 feed the catalog
 * sections. Packages therefore have to be written before the catalogs, and the collection's own
 * files change last. Failures travel up as a Result, and the first one ends the run.
 */
#include "SampleOnline.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace SampleGen {

namespace {

namespace fs = std::filesystem;

// Unix mode words in octal: the regular file type 0100000 plus permissions 0644 or 0755.
constexpr std::uint32_t kRegularFileMode = 0100644;
constexpr std::uint32_t kExecutableMode = 0100755;

struct PackageFile {
    std::string name;  // entry name, "/" separated
    std::string bytes;
    // Entries built with just a name and bytes get this mode; the program package sets the
    // executable one for its two binaries.
    std::uint32_t mode = kRegularFileMode;
};

// Replaces `bytes` with the whole file, read in binary so that CRLF and zip data stay as they are.
// An empty file succeeds with an empty string; false means the file could not be opened or reading
// broke off.
bool readBytes(const fs::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

Result writeBytes(const fs::path& file, const std::string& bytes)
{
    std::error_code ec;
    // The error code is not looked at here, because a folder that could not be made shows up as a
    // failed stream below.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        return {false, "cannot write " + file.string()};
    return {true, {}};
}

std::string lowerCopy(std::string text)
{
    // Maps just ASCII A to Z and leaves other bytes alone, so multi-byte UTF-8 names survive and
    // the result does not depend on the locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Every regular file below `folder`, named relative to it, in name order.
// Resource and common packages name their entries in lower case (packs are
// read without regard to case), so the names are lower-cased.
Result folderFiles(const fs::path& folder, std::vector<PackageFile>& files)
{
    std::error_code ec;
    // The error code overloads keep listing errors from throwing. An error ends the loop just as
    // the last entry does, so `ec` must be tested afterwards to tell the two apart.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        // generic_string gives "/" separators on every platform, which is what entry names use.
        PackageFile file{lowerCopy(fs::relative(it->path(), folder).generic_string()), {}};
        if (!readBytes(it->path(), file.bytes))
            return {false, "cannot read " + it->path().string()};
        files.push_back(std::move(file));
    }
    if (ec)
        return {false, "cannot list " + folder.string() + ": " + ec.message()};
    // Directory iteration has no fixed order, so sorting keeps the entry order stable. Files are
    // appended and the whole vector is sorted, so a caller that reuses a vector must clear it
    // first.
    std::sort(files.begin(), files.end(), [](const PackageFile& a, const PackageFile& b) { return a.name < b.name; });
    return {true, {}};
}

// A package as the install side takes it: deflated regular files made on
// Unix, no folder entries.
Result writePackage(const fs::path& file, const std::vector<PackageFile>& files)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // ZIP_EXCL makes zip_open refuse an existing file, so a package left from before has to go
    // first.
    fs::remove(file, ec);
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return {false, "cannot create " + file.string()};
    for (const PackageFile& entry : files) {
        // The final 0 means libzip neither copies nor frees the buffer. It reads the bytes during
        // zip_close, so `files` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over a source only when zip_file_add succeeds; after a failed add
            // it still belongs to this function.
            zip_source_free(source);
            zip_discard(archive);
            return {false, "cannot add " + entry.name + " to " + file.string()};
        }
        // For Unix entries the mode sits in the upper 16 bits of the external attributes: 0100755
        // is 0x81ED and becomes 0x81ED0000. Without it an unpacked binary would not be marked
        // executable.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         entry.mode << 16);
    }
    // The compressing and writing happen in zip_close, so read and disk errors surface here. A
    // failed close leaves the archive open, and zip_discard then releases it.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {false, "cannot write " + file.string()};
    }
    return {true, {}};
}

// The catalog keys of a written package: its path beside the catalog, its
// size and CRC-32, all taken from the file itself.
struct WrittenArtifact {
    std::string path;
    std::string bytes;

    std::string crc32() const
    {
        // The leading :: selects the zlib function, since the member of the same name would hide
        // it.
        const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        // Eight hex digits and the terminator. Padding keeps leading zeros, so a CRC of 0x1A2B
        // becomes "00001a2b".
        char text[9];
        std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc));
        return text;
    }
    // Gives complete lines without a section heading, so the text can be placed inside whichever
    // catalog section describes the package.
    std::string keys() const
    {
        return "Artifact=" + path + "\r\nSize=" + std::to_string(bytes.size()) + "\r\nCrc32=" + crc32() + "\r\n";
    }
};

// Writes a package at `path` below `online` and loads the finished zip into `written`, so that the
// catalog keys describe the stored bytes and not the input files. `path` goes into the catalog
// unchanged and so is relative with "/" separators.
Result package(const fs::path& online, const std::string& path, const std::vector<PackageFile>& files,
               WrittenArtifact& written)
{
    if (Result r = writePackage(online / path, files); !r.ok)
        return r;
    written.path = path;
    if (!readBytes(online / path, written.bytes))
        return {false, "cannot read " + (online / path).string()};
    return {true, {}};
}

// A pack folder's files with its manifest replaced.
Result packFiles(const fs::path& folder, const std::string& manifest, std::vector<PackageFile>& files)
{
    if (Result r = folderFiles(folder, files); !r.ok)
        return r;
    for (PackageFile& file : files) {
        // The lower-case comparison is enough because folderFiles has already lower-cased the
        // names. A folder without a manifest passes through unchanged.
        if (file.name == "game_profile.ini")
            file.bytes = manifest;
    }
    return {true, {}};
}

// Replaces the first occurrence of `from` and returns the text unchanged when there is none, so a
// caller gets no sign of a missed match.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The manifest of an installed pack built from the package with this CRC-32.
std::string withInstalledRecord(const std::string& manifest, const std::string& crc32)
{
    // The record goes directly below the heading, which places it in [Release] whatever keys
    // follow. The match includes CRLF, so a manifest with bare LF line ends comes back without a
    // record.
    return replaced(manifest, "[Release]\r\n", "[Release]\r\nInstalledArtifactCrc32=" + crc32 + "\r\n");
}

std::string commonVersionText(const std::string& version)
{
    return "[Common]\r\nVersion=" + version + "\r\n";
}

// `more` is inserted between the artifact keys and the release notes, so it must be empty or
// consist of full lines ending in CRLF. The blank line at the end separates this section from the
// next.
std::string resourceSection(const std::string& id, const std::string& name, const std::string& version,
                            const std::string& folder, const WrittenArtifact& artifact, const std::string& more)
{
    return "[Resource." + id + "]\r\nName=" + name + "\r\nAuthor=Veskara\r\nVersion=" + version +
           "\r\nMinimumEngineVersion=0.1.0\r\nInstallDirectory=" + folder + "\r\n" + artifact.keys() + more +
           "ReleaseNotes=" + name + " " + version + "\r\n\r\n";
}

std::string commonSection(const std::string& version, const WrittenArtifact& artifact)
{
    return "[Common]\r\nVersion=" + version + "\r\n" + artifact.keys() + "ReleaseNotes=公共资源 " + version +
           "\r\n\r\n";
}

// `resourceLines` fills the [Resource] section and must end in CRLF; the literal after it then
// adds the blank line before [Release].
std::string trialManifest(const std::string& id, const std::string& name, const std::string& resourceLines)
{
    return "[Game]\r\nId=" + id + "\r\nName=" + name + "\r\nAuthor=Veskara\r\nVersion=1.0.0\r\n\r\n[Resource]\r\n" +
           resourceLines + "\r\n[Release]\r\nMinimumEngineVersion=0.1.0\r\n";
}

const std::string kCatalogHead = "[Catalog]\r\nSchemaVersion=1\r\n\r\n";

}  // namespace

Result writeSampleOnlineFixture(const fs::path& root, const fs::path& online, const fs::path& updaterFile)
{
    std::error_code ec;
    // Starts from an empty folder, so that packages of an earlier run do not linger beside the new
    // ones.
    fs::remove_all(online, ec);
    // Both manifests are held in memory as they were at the start. The packages carry these texts
    // without an install record, since a package that contained its own CRC-32 would change that
    // CRC.
    std::string sampleManifest;
    std::string duelManifest;
    if (!readBytes(root / kSamplePackFolder / "game_profile.ini", sampleManifest) ||
        !readBytes(root / kDuelPackFolder / "game_profile.ini", duelManifest))
        return {false, "cannot read the manifests of " + root.string()};

    // The packages of what the collection holds now.
    WrittenArtifact sample;
    WrittenArtifact duel;
    WrittenArtifact common;
    std::vector<PackageFile> files;
    if (Result r = packFiles(root / kSamplePackFolder, sampleManifest, files); !r.ok)
        return r;
    if (Result r = package(online, "packs/veskara-sample-1.0.0.zip", files, sample); !r.ok)
        return r;
    // Version 1.1.0 reuses the file list of 1.0.0 and differs in the manifest alone. Including the
    // Type key in the match ties it to the Version line directly before Type, not to another key
    // with the same value.
    for (PackageFile& file : files) {
        if (file.name == "game_profile.ini")
            file.bytes = replaced(sampleManifest, "Version=1.0.0\r\nType", "Version=1.1.0\r\nType");
    }
    WrittenArtifact sampleUpdate;
    if (Result r = package(online, "packs/veskara-sample-1.1.0.zip", files, sampleUpdate); !r.ok)
        return r;
    // folderFiles appends, so without this the duel package would also hold the sample pack's
    // files.
    files.clear();
    if (Result r = packFiles(root / kDuelPackFolder, duelManifest, files); !r.ok)
        return r;
    if (Result r = package(online, "packs/veskara-duel-0.9.0.zip", files, duel); !r.ok)
        return r;
    std::vector<PackageFile> commonFiles;
    if (Result r = folderFiles(root / "common", commonFiles); !r.ok)
        return r;
    WrittenArtifact commonUpdate;
    // Both common packages come from one list, with version.ini rewritten in memory before each is
    // zipped. The file on disk is left alone until the end of the function.
    for (const char* version : {"1.0.0", "1.1.0"}) {
        for (PackageFile& file : commonFiles) {
            if (file.name == "version.ini")
                file.bytes = commonVersionText(version);
        }
        // Comparing as std::string checks the text; comparing the pointers would check addresses.
        WrittenArtifact& written = std::string(version) == "1.0.0" ? common : commonUpdate;
        if (Result r = package(online, "common/common-" + std::string(version) + ".zip", commonFiles, written); !r.ok)
            return r;
    }

    // The online-only game and its assets.
    WrittenArtifact trial;
    WrittenArtifact trialAssets;
    // The trial game and its assets have no folder in the collection, so their files are spelled
    // out here. The game's manifest names the assets pack as its dependency.
    if (Result r = package(online, "packs/veskara-trial-1.0.0.zip",
                           {{"game_profile.ini",
                             trialManifest(kTrialPackId, "维斯卡拉试玩", std::string("DependencyId=") + kTrialAssetsId + "\r\n")},
                            {"description.txt", "试玩关卡。\r\n"}},
                           trial);
        !r.ok)
        return r;
    if (Result r = package(online, "packs/veskara-trial-assets-1.0.0.zip",
                           {{"game_profile.ini", trialManifest(kTrialAssetsId, "维斯卡拉试玩素材", "ResourceOnly=true\r\n")},
                            {"assets/readme.txt", "试玩素材。\r\n"}},
                           trialAssets);
        !r.ok)
        return r;

    // The program release for "linux".
    std::string updater;
    std::string font;
    if (!readBytes(updaterFile, updater))
        return {false, "cannot read the updater " + updaterFile.string()};
    if (!readBytes(root / "engine/font/font.ttf", font))
        return {false, "cannot read the engine font"};
    WrittenArtifact program;
    // The bundled common resources say 1.1.0, the version of the update catalog, while the
    // collection itself is recorded at 1.0.0 below.
    if (Result r = package(online, std::string("program/veskara-linux-") + kOnlineProgramVersion + ".zip",
                           {{"assets/common/version.ini", commonVersionText("1.1.0")},
                            {"assets/engine/font/font.ttf", font},
                            {"bin/linux/veskara", "#!/bin/sh\necho \"veskara " + std::string(kOnlineProgramVersion) + "\"\n",
                             kExecutableMode},
                            {"bin/updater/linux/vesk-program-updater", updater, kExecutableMode}},
                           program);
        !r.ok)
        return r;

    // The versions here are literals and have to agree with the package names and manifests used
    // above. The trial game repeats its dependency as a catalog key, in addition to the one in its
    // manifest.
    const std::string current =
        kCatalogHead + commonSection("1.0.0", common) +
        resourceSection(kSamplePackId, kSamplePackName, "1.0.0", kSamplePackFolder, sample, "") +
        resourceSection(kDuelPackId, kDuelPackName, "0.9.0", kDuelPackFolder, duel, "") +
        resourceSection(kTrialPackId, "维斯卡拉试玩", "1.0.0", "trial", trial,
                        std::string("Dependencies=") + kTrialAssetsId + "\r\n") +
        resourceSection(kTrialAssetsId, "维斯卡拉试玩素材", "1.0.0", "trial-assets", trialAssets, "ResourceOnly=true\r\n");
    // Lists just the common resources and the sample pack; the duel and trial packs have no entry
    // here.
    const std::string update = kCatalogHead + commonSection("1.1.0", commonUpdate) +
                               resourceSection(kSamplePackId, kSamplePackName, "1.1.0", kSamplePackFolder, sampleUpdate, "");
    // The heading is written out instead of using kCatalogHead, because ProgramTargets belongs in
    // [Catalog] ahead of the blank line that closes it.
    const std::string application = "[Catalog]\r\nSchemaVersion=1\r\nProgramTargets=linux\r\n\r\n[Program.linux]\r\nVersion=" +
                                    std::string(kOnlineProgramVersion) + "\r\n" + program.keys() +
                                    "ReleaseNotes=主程序 " + kOnlineProgramVersion + "\r\n";
    // The pairs hold references to the three strings above, so nothing is copied and the strings
    // must outlive the loop.
    for (const auto& [name, text] : {std::pair<const char*, const std::string&>{kCurrentResourceCatalog, current},
                                     {kUpdateResourceCatalog, update},
                                     {kApplicationCatalog, application}}) {
        if (Result r = writeBytes(online / name, text); !r.ok)
            return r;
    }

    // The collection is what the current packages install.
    if (Result r = writeBytes(root / kSamplePackFolder / "game_profile.ini",
                              withInstalledRecord(sampleManifest, sample.crc32()));
        !r.ok)
        return r;
    if (Result r = writeBytes(root / kDuelPackFolder / "game_profile.ini", withInstalledRecord(duelManifest, duel.crc32()));
        !r.ok)
        return r;
    // commonVersionText ends inside [Common], so the appended CRC line falls into that section.
    return writeBytes(root / "common/version.ini",
                      commonVersionText("1.0.0") + "InstalledArtifactCrc32=" + common.crc32() + "\r\n");
}

}  // namespace SampleGen
