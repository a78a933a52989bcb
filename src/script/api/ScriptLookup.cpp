#include "script/api/ScriptLookup.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "platform/editorrun/SearchRootRecords.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "script/Script.h"
#include "world/LiveWorld.h"

#include <cctype>
#include <optional>
#include <vector>

namespace {

constexpr const char* kMapScriptFolder = "script\\map\\";
constexpr const char* kGoodsScriptFolder = "script\\goods\\";
constexpr const char* kCommonScriptFolder = "script\\common\\";

// The whole script file, or false when it is missing, unreadable, empty or
// larger than the cap (a pack file is never read without a limit). A path
// the file layer refuses (".." segments, ":", an empty segment) reads
// nothing.
bool readScriptFile(const std::string& path, FileBuffer& buffer, std::int32_t& size)
{
    return File::readFileWithLimit(path, buffer, size, ScriptLookup::kMaxScriptFileBytes) && size > 0;
}

std::int32_t runFromPack(LiveWorld& world, const std::string& fileName, const std::string& mapName);
std::int32_t runFromEditorRunRoots(LiveWorld& world, const std::string& fileName, const std::string& mapName,
                                   std::uint64_t parentExecutionId, bool parentGiven);

}  // namespace

void ScriptLookup::clearPointerHover(LiveWorld& world)
{
    if (const auto& npcs = world.npcManager())
        npcs->clearHoverFlags();
    if (const auto& objects = world.objectManager())
        objects->clearHoverFlags();
}

std::int32_t ScriptLookup::runScript(LiveWorld& world, const std::string& fileName, const std::string& mapName,
                                     std::uint64_t parentExecutionId, bool parentGiven)
{
    clearPointerHover(world);
    if (world.isEditorRun())
        return runFromEditorRunRoots(world, fileName, mapName, parentExecutionId, parentGiven);
    return runFromPack(world, fileName, mapName);
}

namespace {

std::int32_t runFromPack(LiveWorld& world, const std::string& fileName, const std::string& mapName)
{
    Script* host = world.script();
    // With an empty map name the map path holds an empty folder segment,
    // which the file layer refuses: the lookup goes on to the goods and
    // common folders.
    const std::string mapPath = std::string(kMapScriptFolder) + mapName + "\\" + fileName;
    const std::string otherPaths[] = {kGoodsScriptFolder + fileName, kCommonScriptFolder + fileName};
    FileBuffer buffer;
    std::int32_t size = 0;
    if (readScriptFile(mapPath, buffer, size)) {
        logMessage("run script: %s%s\\%s\n", kMapScriptFolder, mapName.c_str(), fileName.c_str());
        return host ? host->runBuffer(buffer.get(), size) : -1;
    }
    logMessage("script: %s not found\n", mapPath.c_str());
    for (const std::string& path : otherPaths) {
        if (readScriptFile(path, buffer, size)) {
            logMessage("run script: %s\n", path.c_str());
            return host ? host->runBuffer(buffer.get(), size) : -1;
        }
        logMessage("script: %s not found\n", path.c_str());
    }
    return -1;
}

// An editor run reads its scripts only from the roots of its session, in
// the editor's own form of the paths, and traces every run.
std::int32_t runFromEditorRunRoots(LiveWorld& world, const std::string& fileName, const std::string& mapName,
                                   std::uint64_t parentExecutionId, bool parentGiven)
{
    std::vector<std::string> candidates;
    if (!mapName.empty())
        candidates.push_back(std::string(kMapScriptFolder) + mapName + "\\" + fileName);
    candidates.push_back(kGoodsScriptFolder + fileName);
    candidates.push_back(kCommonScriptFolder + fileName);
    const std::vector<EditorRun::SearchRoot>& roots = world.editorRunSearchRoots();
    for (const std::string& candidate : candidates) {
        // A name that climbs out of the script folders ends the lookup, even
        // when a later folder would hold a file.
        const std::optional<std::string> path = ScriptLookup::normalizeEditorRunScriptPath(candidate);
        if (!path) {
            logMessage("ScriptAPI: unsafe editor-run script path %s\n", candidate.c_str());
            return -1;
        }
        for (const EditorRun::SearchRoot& root : roots) {
            ScriptLookup::ExactRootRead read = ScriptLookup::readExactRootFile(root, *path, "script");
            if (read.status == ReaderStatus::NotFound)
                continue;
            if (read.status != ReaderStatus::Ok) {
                logMessage("ScriptAPI: editor-run script read failed %s status=%d\n", path->c_str(),
                           static_cast<int>(read.status));
                return -1;
            }
            ScriptTraceOrigin source;
            if (!ScriptLookup::prepareTracedSource(root, *path, read, source)) {
                logMessage("ScriptAPI: editor-run script source is unavailable %s\n", path->c_str());
                return -1;
            }
            logMessage("run script: %s\n", path->c_str());
            Script* host = world.script();
            return host && host->runTracedSource(source, parentExecutionId, parentGiven).status == 0 ? 0 : -1;
        }
    }
    logMessage("script: %s not found in editor-run roots\n", fileName.c_str());
    return -1;
}

}  // namespace

std::int32_t ScriptLookup::runScriptForCurrentMap(LiveWorld& world, const std::string& fileName)
{
    return runScript(world, fileName, world.currentMapName(), 0, false);
}

std::int32_t ScriptLookup::runScriptForMap(LiveWorld& world, const std::string& fileName, const std::string& mapName)
{
    return runScript(world, fileName, mapName, 0, false);
}

std::int32_t ScriptLookup::runScriptFromCommand(LiveWorld& world, const std::string& fileName)
{
    world.clearLastLoadError();
    return runScriptForCurrentMap(world, fileName);
}

bool ScriptLookup::isEmptyScriptName(const std::string& name)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    const std::string_view trimmed(name.data() + begin, end - begin);
    return trimmed.empty() || trimmed == "0";
}
