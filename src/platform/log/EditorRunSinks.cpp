/*
 * Creates an output file for the installed editor-run layout and later tells whether an open
 * stream is still that file. Opening runs from the layout to a folder descriptor, then to a file
 * created relative to it, and ends with the same check that callers can repeat afterwards. Both
 * operations compare the layout generation at the start and again at the end, because the layout
 * may change while the file system calls run. No state is kept here: the caller holds the stream
 * and the folder descriptor and passes both back for a check.
 */
#include "EditorRunSinks.h"

#include "platform/files/descriptors/AnchoredFile.h"

#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A path ending in a slash yields an empty name, and "." or ".." would lead to a directory.
bool isRealFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != "..";
}

std::string fileNameOf(const std::string& path)
{
    try {
        return fs::path(path).filename().string();
    } catch (const std::exception&) {
        // An empty name is what openEditorRunSink refuses through isRealFileName, so a failed
        // conversion ends as a failed open, not an exception.
        return {};
    }
}

void closeDescriptor(int64_t descriptor)
{
    if (descriptor >= 0)
        ::close(static_cast<int>(descriptor));
}

// The layout of `generation` is installed and names `path` for `kind`.
bool layoutNamesSink(const std::string& path, uint64_t generation, EditorRunSinkKind kind,
                     EditorRunFileLayout& layout)
{
    uint64_t current = 0;
    // The path is compared as it is spelled: "logs/./run.log" does not match "logs/run.log".
    return snapshotEditorRunLayout(layout, &current) == File::EditorRunFileLayoutState::Installed &&
           current == generation && sinkFilePath(layout, kind) == path;
}

bool isSingleLinkRegularFile(int descriptor, FileIdentity& identity)
{
    uint64_t links = 0;
    // A file deleted while open has zero links and one with a second hard link has two; both fail.
    return identityOfDescriptor(descriptor, false, identity, &links) && links == 1;
}

// The file under its name in the folder is still the stream's own file.
bool nameStillLeadsToStream(int folder, const std::string& name, const FileIdentity& streamFile)
{
    int duplicate = -1;
    if (!duplicateDirectoryDescriptor(folder, duplicate))
        return false;
    int reopened = -1;
    FileIdentity named;
    const bool opened = openChildFile(duplicate, name, FileAccess::ReadOnly, false, false, reopened, nullptr, &named);
    // The descriptor only served to fill `named`. It is tested by itself, so one left set beside a
    // false `opened` is closed too.
    if (reopened >= 0)
        ::close(reopened);
    ::close(duplicate);
    // A different file put under the same name opens normally but has another identity.
    return opened && identitiesMatch(named, streamFile);
}

}  // namespace

bool openEditorRunSink(const std::string& path, uint64_t generation, std::FILE*& stream, int64_t& folderDescriptor,
                       EditorRunSinkKind kind)
{
    // Cleared before the first check so that every early return leaves them empty. A stream still
    // held in them is not closed, so callers close it first.
    stream = nullptr;
    folderDescriptor = -1;
    EditorRunFileLayout layout;
    if (!layoutNamesSink(path, generation, kind, layout) ||
        !isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::Installed, generation))
        return false;
    int folder = -1;
    if (!openDirectoryMatching(normalizedDirectoryPath(sinkFolder(layout, kind)), sinkFolderIdentity(layout, kind),
                               folder))
        return false;
    const std::string name = fileNameOf(path);
    // O_EXCL refuses an existing name, even one created earlier in this generation, so a closed
    // sink cannot be reopened while its file remains.
    const int file = isRealFileName(name) ? ::openat(folder, name.c_str(),
                                                     O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                                                     0600)
                                          : -1;
    FileIdentity created;
    std::FILE* opened = nullptr;
    // fdopen comes last: until it succeeds, `file` belongs to this function and is closed by hand
    // below.
    if (file >= 0 && isSingleLinkRegularFile(file, created) &&
        isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::Installed, generation))
        opened = ::fdopen(file, "ab");
    if (!opened) {
        if (file >= 0)
            ::close(file);
        ::close(folder);
        return false;
    }
    stream = opened;
    folderDescriptor = folder;
    if (isEditorRunSinkCurrent(stream, folderDescriptor, path, generation, kind))
        return true;
    // fclose also closes the file's descriptor, which leaves only the folder's to close.
    std::fclose(stream);
    stream = nullptr;
    closeDescriptor(folderDescriptor);
    folderDescriptor = -1;
    return false;
}

bool isEditorRunSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                            uint64_t generation, EditorRunSinkKind kind)
{
    if (!stream || folderDescriptor < 0)
        return false;
    EditorRunFileLayout layout;
    if (!layoutNamesSink(path, generation, kind, layout))
        return false;
    const int file = ::fileno(stream);
    if (file < 0)
        return false;
    const int folder = static_cast<int>(folderDescriptor);
    FileIdentity folderIdentity;
    if (!identityOfDescriptor(folder, true, folderIdentity) ||
        !identitiesMatch(folderIdentity, sinkFolderIdentity(layout, kind)))
        return false;
    FileIdentity streamFile;
    if (!isSingleLinkRegularFile(file, streamFile) || !nameStillLeadsToStream(folder, fileNameOf(path), streamFile))
        return false;
    // `layout` is a snapshot from before the identity checks, so the generation is asked for once
    // more.
    return isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::Installed, generation);
}

bool File::openEditorRunDiagnosticsSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                                        int64_t& folderDescriptor)
{
    return openEditorRunSink(path, generation, stream, folderDescriptor, EditorRunSinkKind::Diagnostics);
}

bool File::openEditorRunLogSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                                int64_t& folderDescriptor)
{
    return openEditorRunSink(path, generation, stream, folderDescriptor, EditorRunSinkKind::Log);
}

bool File::openEditorRunTraceSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                                  int64_t& folderDescriptor)
{
    // The kind selects the path that must match: a log path passed here fails unless the layout
    // uses it for the trace as well.
    return openEditorRunSink(path, generation, stream, folderDescriptor, EditorRunSinkKind::Trace);
}

bool File::isEditorRunDiagnosticsSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                                             uint64_t generation)
{
    return isEditorRunSinkCurrent(stream, folderDescriptor, path, generation, EditorRunSinkKind::Diagnostics);
}

bool File::isEditorRunLogSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                                     uint64_t generation)
{
    return isEditorRunSinkCurrent(stream, folderDescriptor, path, generation, EditorRunSinkKind::Log);
}

bool File::isEditorRunTraceSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                                       uint64_t generation)
{
    return isEditorRunSinkCurrent(stream, folderDescriptor, path, generation, EditorRunSinkKind::Trace);
}

void File::closeDiagnosticsSinkDescriptor(int64_t descriptor)
{
    closeDescriptor(descriptor);
}

void File::closeLogSinkDescriptor(int64_t descriptor)
{
    // Releases the folder only; the stream needs its own fclose.
    closeDescriptor(descriptor);
}

void File::closeTraceSinkDescriptor(int64_t descriptor)
{
    closeDescriptor(descriptor);
}
