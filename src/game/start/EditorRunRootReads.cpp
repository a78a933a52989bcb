/*
 * Reads a file below one given root, or below the first root in list order that answers. An
 * anchored root is read through its anchor, any other by its path.
 */
#include "game/start/EditorRunRootReads.h"

#include "platform/log/Log.h"

#include <string>
#include <utility>

namespace EditorRunRootReads {

Read readExactRoot(const EditorRun::SearchRoot& root, std::string_view path, const char* kind,
                   std::uint64_t byteLimit)
{
    RootedResourceReader::ReadResult result = root.anchor.isAnchored()
                                                  ? root.anchor.readFile(path, byteLimit)
                                                  : RootedResourceReader::readFileAtPath(root.rootPath, path, byteLimit);
    if (result.status != ReaderStatus::Ok && result.status != ReaderStatus::NotFound)
        logMessage("ScriptAPI: exact-root %s read failed status=%d path=%s\n", kind,
                   static_cast<int>(result.status), std::string(path).c_str());
    Read read;
    read.status = result.status;
    read.bytes = std::move(result.data);
    // Points at the caller's root without owning it, so the root must outlive the Read.
    read.root = &root;
    return read;
}

Read readFromRoots(const std::vector<EditorRun::SearchRoot>& roots, std::string_view path, const char* kind,
                   std::uint64_t byteLimit)
{
    for (const EditorRun::SearchRoot& root : roots) {
        Read read = readExactRoot(root, path, kind, byteLimit);
        // An error ends the search as well: if the first root fails to read the file, a good copy
        // in the second is not tried.
        if (read.status != ReaderStatus::NotFound)
            return read;
    }
    return {};
}

}  // namespace EditorRunRootReads
