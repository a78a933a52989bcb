#pragma once

#include "platform/files/reading/RootedResourceReader.h"
#include "script/Script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LiveWorld;
namespace EditorRun {
struct SearchRoot;
}

// Running scripts by name in the live world's script host. Main thread
// only, inside the frame that dispatched the script.
namespace ScriptLookup {

// Above this size a script file counts as missing.
inline constexpr std::int32_t kMaxScriptFileBytes = 16 * 1024 * 1024;

// Finds the script `fileName` for the map `mapName` and runs it in the
// world's host: the map's own script folder first, then the goods scripts,
// then the common ones; a 0-byte file, an unreadable one, one above
// kMaxScriptFileBytes and a path the file layer refuses count as missing.
// The pointer-hover marks of the characters and objects are cleared first,
// found or not. Returns the host's run status (0 success, 2 runtime error
// or abort, 3 syntax error) or -1 when nothing was found.
//
// In an editor run the script comes from the world's search roots instead,
// traced: the same folders (the map's only with a map name), each through
// every root before the next, read exactly as normalised; 0 when the traced
// run completed, else -1. An unsafe candidate or a root that fails to read
// ends the lookup with -1 at once. The parent execution id (with
// `parentGiven`; 0 for none) becomes the traced run's parent; without it
// the traced run that is running, if any.
std::int32_t runScript(LiveWorld& world, const std::string& fileName, const std::string& mapName,
                       std::uint64_t parentExecutionId, bool parentGiven);
// runScript for the current map, without a parent.
std::int32_t runScriptForCurrentMap(LiveWorld& world, const std::string& fileName);
// runScript for the given map, without a parent.
std::int32_t runScriptForMap(LiveWorld& world, const std::string& fileName, const std::string& mapName);
// The run of the commands that start a script (RunScript): empties the
// world's last load error first, so that the caller sees only a failure of
// this run, then runs the script for the current map.
std::int32_t runScriptFromCommand(LiveWorld& world, const std::string& fileName);

// Clears the pointer-hover mark of every character and object: a script
// takes over the pointer, so nothing stays marked under it while it runs.
void clearPointerHover(LiveWorld& world);

// ---- An editor run's scripts, read from its search roots ----

// What one root, or the first root that had an answer, gave for a path.
struct ExactRootRead {
    // Ok read, NotFound in this root (in every root), anything else a failure.
    ReaderStatus status = ReaderStatus::NotFound;
    std::vector<std::uint8_t> bytes;
    // readFromEditorRunRoots: the root that answered; null when none did.
    const EditorRun::SearchRoot* root = nullptr;
};

// The path in the strict resource path form ("/" between the segments), or
// nothing when that form refuses it (a ".." segment, an absolute path, ...).
std::optional<std::string> normalizeEditorRunScriptPath(std::string_view path);
// Reads the whole file of at most kMaxScriptFileBytes: a formal root below
// its folder, the overlay through its anchored directory. A status other
// than Ok and NotFound is logged with `kind` ("script", "map", ...).
ExactRootRead readExactRootFile(const EditorRun::SearchRoot& root, const std::string& normalizedPath,
                                const char* kind);
// Tries the roots in order; the first whose answer is not NotFound decides.
ExactRootRead readFromEditorRunRoots(const std::vector<EditorRun::SearchRoot>& roots,
                                     const std::string& normalizedPath, const char* kind);
// Makes a traced run's source from a read of `root`: takes over the bytes,
// names it by the normalised path and gives it the root's origin (for the
// overlay, the origin listed for exactly that path, else an unresolved
// one). False when the path is refused or the read did not succeed.
bool prepareTracedSource(const EditorRun::SearchRoot& root, std::string_view path, ExactRootRead& read,
                         ScriptTraceOrigin& source);

// The scene's entry script of an editor run, traced without a parent, from
// the given root or from the first of the roots that holds it. A script no
// root holds is an empty script: success, nothing runs. Failures come back
// as status 1 with their message: no world or host, a failed read, a path
// that cannot name a source. The hover marks are cleared before the run.
ScriptRunResult runEditorRunEntryScript(LiveWorld* world, const EditorRun::SearchRoot& root, const std::string& path);
ScriptRunResult runEditorRunEntryScriptFromRoots(LiveWorld* world, const std::vector<EditorRun::SearchRoot>& roots,
                                                 const std::string& path);

// True when the name, trimmed of white space, is empty or "0": the way
// commands that take an optional script name say "no script".
bool isEmptyScriptName(const std::string& name);

}  // namespace ScriptLookup
