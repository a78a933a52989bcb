/*
 * Builds a throwaway release tree and gives the tests ways to compare it, run it and make
 * operations on it fail. The constructor writes the live folders as the old release and the staged
 * ones as the new, then takes snapshots before any run; liveIs, stagedIs and untouchedAround later
 * compare the disk with those. Stub games are shell scripts that write a key=value record, which
 * readStubRecord parses back. FileOperationFailure installs a shared hook that refuses chosen file
 * operations until it is destroyed.
 */
#include "ReleaseFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace UpdaterTest {

namespace {
void writeWhole(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string_view releaseName(Release release)
{
    return release == Release::Old ? "old" : "new";
}

std::string_view stubEnding(StubBehaviour behaviour)
{
    switch (behaviour) {
    case StubBehaviour::ExitOne:
        return "exit 1\n";
    case StubBehaviour::ExitTwo:
        return "exit 2\n";
    case StubBehaviour::KeepRunning:
        // exec keeps the process id, so the pid already written to the record is that of the
        // running sleep.
        return "exec sleep 100000\n";
    case StubBehaviour::KillItself:
        return "kill -KILL $$\n";
    case StubBehaviour::ExitZero:
    case StubBehaviour::NotExecutable:
        break;
    }
    return "exit 0\n";
}

pid_t parsePid(std::string_view text)
{
    // Stays 0 when the text does not begin with a number, since from_chars leaves the value alone
    // on failure.
    pid_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One release's files, relative to its program, engine and common folders.
void writeReleaseFolders(const fs::path& program, const fs::path& engine, const fs::path& common,
                         const std::string& programFile, Release release, StubBehaviour stub,
                         const fs::path& record)
{
    // The release name goes into the contents, so the same relative file has different bytes in
    // each release and a snapshot can tell them apart.
    const std::string name(releaseName(release));
    writeStubGame(program / programFile, release, stub, record);
    writeWhole(program / "data" / "readme.txt", name + " program data\n");
    writeWhole(engine / "font" / "font.ttf", name + " font bytes\n");
    writeWhole(engine / "ui" / "panel.ini", "[Panel]\nRelease=" + name + "\n");
    writeWhole(common / "version.ini", "[Version]\nRelease=" + name + "\n");
    if (release == Release::New)
        writeWhole(program / "lib" / "extra.so", "only in the new release\n");
}
}  // namespace

std::string readWholeFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keys are relative to the folder, so two folders in different places compare equal when they hold
// the same tree. An error while opening or advancing ends the walk without an exception; a missing
// folder gives an empty map.
TreeSnapshot snapshotTree(const fs::path& folder)
{
    TreeSnapshot tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        // symlink_status looks at the link itself; following it would record the target's kind and
        // hide that a link was there.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            tree[relative] = "link " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            tree[relative] = "dir";
        else
            tree[relative] = "file " + std::to_string(static_cast<unsigned>(status.permissions()) & 0777) + " " +
                             readWholeFile(it->path());
    }
    return tree;
}

std::string stubGameScript(Release release, StubBehaviour behaviour, const fs::path& record)
{
    std::string script = "#!/bin/sh\n{\n";
    script += "  echo \"release=" + std::string(releaseName(release)) + "\"\n";
    script += "  echo \"pid=$$\"\n";
    // Field 6 of the stat file is the session id. Cutting at single blanks counts right only while
    // the process name in field 2 contains no blank.
    script += "  echo \"session=$(cut -d' ' -f6 /proc/$$/stat)\"\n";
    script += "  echo \"cwd=$(pwd -P)\"\n";
    script += "  echo \"probe=${" + std::string(kStubProbeVariable) + "-}\"\n";
    // printf repeats its format for each argument, giving one arg line apiece with $0 first.
    script += "  printf 'arg=%s\\n' \"$0\" \"$@\"\n";
    // Single quotes hold the path, so it must not contain one itself.
    script += "} > '" + record.string() + "'\n";
    script += stubEnding(behaviour);
    return script;
}

void writeStubGame(const fs::path& program, Release release, StubBehaviour behaviour, const fs::path& record)
{
    writeWhole(program, stubGameScript(release, behaviour, record));
    // The modes are 0644 for the stub that cannot be run and 0755 for the others; a snapshot shows
    // them in decimal, as 420 and 493.
    const fs::perms mode = behaviour == StubBehaviour::NotExecutable
                               ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read
                               : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(program, mode);
}

StubRecord readStubRecord(const fs::path& record)
{
    StubRecord result;
    std::ifstream in(record);
    if (!in)
        return result;
    result.present = true;
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign, so a value such as a=b stays whole.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "release")
            result.release = value;
        else if (key == "pid")
            result.pid = parsePid(value);
        else if (key == "session")
            result.session = parsePid(value);
        else if (key == "cwd")
            result.workingFolder = value;
        else if (key == "probe")
            result.probe = value;
        else if (key == "arg")
            result.arguments.push_back(value);
    }
    return result;
}

std::vector<int> openDescriptorsOf(pid_t pid)
{
    std::vector<int> descriptors;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        std::from_chars(name.data(), name.data() + name.size(), fd);
        descriptors.push_back(fd);
    }
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

ReleaseFixture::ReleaseFixture(ReleaseOptions options)
    : root_(temp_ / "release"), layout_(ProgramUpdater::makeReleaseLayout(root_, options.target))
{
    const std::string programFile = layout_.programFile.string();
    // The order program, engine, common comes from the layout, and tests that index entries with
    // 0, 1 and 2 rely on it.
    const auto& [program, engine, common] = layout_.entries;
    writeReleaseFolders(program.live, engine.live, common.live, programFile, Release::Old, options.liveStub,
                        stubRecord());
    // Both stubs write to the same record file; its release line tells which one ran.
    writeReleaseFolders(program.staged, engine.staged, common.staged, programFile, Release::New,
                        options.stagedStub, stubRecord());
    writeWhole(root_ / "assets" / "save" / "rpg1" / "game.ini", "[State]\nMap=start.map\n");
    writeWhole(root_ / "assets" / "save" / "game" / "variable.ini", "[Var]\nSeen=1\n");
    // A removal that followed this link would empty a folder outside the release.
    writeWhole(outsideFolder() / "keep.txt", "outside the release\n");
    fs::create_directory_symlink(outsideFolder(), program.live / "outside-link");
    if (options.downloadFolder)
        writeWhole(layout_.downloadFolder / "program.zip", "partial download\n");

    // Taken after everything is written, so it includes the link and the optional download folder.
    original_ = snapshot();
    for (const auto& entry : layout_.entries) {
        // Pushed in the order of layout_.entries, because foldersHold matches the two lists index
        // by index.
        folders_[Release::Old].push_back(snapshotTree(entry.live));
        folders_[Release::New].push_back(snapshotTree(entry.staged));
    }
    save_ = snapshotTree(root_ / "assets" / "save");
    outside_ = snapshotTree(outsideFolder());
}

testing::AssertionResult ReleaseFixture::liveIs(Release release) const
{
    return foldersHold(&ProgramUpdater::ReleaseEntry::live, release);
}

testing::AssertionResult ReleaseFixture::stagedIs(Release release) const
{
    return foldersHold(&ProgramUpdater::ReleaseEntry::staged, release);
}

// The pointer to member selects the live or the staged path of each entry, so one loop serves both
// checks. It stops at the first folder that differs in names, modes, link targets or bytes and
// names it in the failure.
testing::AssertionResult ReleaseFixture::foldersHold(std::filesystem::path ProgramUpdater::ReleaseEntry::*place,
                                                     Release release) const
{
    for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
        const fs::path& folder = layout_.entries[i].*place;
        if (snapshotTree(folder) != folders_.at(release)[i])
            return testing::AssertionFailure() << folder << " does not hold the " << releaseName(release)
                                               << " release";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ReleaseFixture::untouchedAround() const
{
    if (snapshotTree(root_ / "assets" / "save") != save_)
        return testing::AssertionFailure() << "the save folder changed";
    if (snapshotTree(outsideFolder()) != outside_)
        return testing::AssertionFailure() << "the folder outside the release changed";
    return testing::AssertionSuccess();
}

FileOperationFailure::FileOperationFailure(std::vector<Refusal> refusals)
{
    // The hook keeps its own list, and false refuses the operation. Operation and path must both
    // match exactly, so refusing the removal of a folder does not refuse the removal of what is in
    // it.
    ProgramUpdater::setFileOperationHookForTesting(
        [refusals = std::move(refusals)](ProgramUpdater::FileOperation operation, const fs::path& path) {
            for (const Refusal& refusal : refusals) {
                if (refusal.operation == operation && refusal.path == path)
                    return false;
            }
            return true;
        });
}

FileOperationFailure::~FileOperationFailure()
{
    // An empty hook is set, not the one before, so the lifetimes of two such objects must not
    // overlap.
    ProgramUpdater::setFileOperationHookForTesting({});
}

}  // namespace UpdaterTest
