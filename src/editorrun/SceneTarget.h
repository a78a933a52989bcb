#pragma once

#include "Descriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The files of a descriptor's scene target as session preparation hands them
// to the game, and the application of the target: the game does each step
// through a callback; this decides whether the target may be applied at
// all, keeps the order fixed, stops at the first failing step and names the
// failure.

namespace EditorRun {

enum class TargetFileKind : std::int32_t {
    MapFile = 0,
    NpcFile = 1,
    ObjectFile = 2,
    EntryScriptFile = 3,
};

// Look the file up through every search root in order.
inline constexpr std::uint64_t kAnySearchRoot = ~std::uint64_t{0};

struct ResolvedTargetFile {
    TargetFileKind kind = TargetFileKind::MapFile;
    std::string relativePath;  // the descriptor's text, unchanged
    std::uint64_t rootIndex = kAnySearchRoot;  // otherwise the one search root that holds it

    bool operator==(const ResolvedTargetFile&) const = default;
};

struct PreparedSceneTarget {
    ResolvedTargetFile map;  // present even for an empty map text
    std::optional<ResolvedTargetFile> npc;
    std::optional<ResolvedTargetFile> object;
    std::optional<ResolvedTargetFile> entryScript;

    bool operator==(const PreparedSceneTarget&) const = default;
};

// The map always; the npc, object and entry script files only for
// non-empty texts. Every file is looked up through all search roots.
PreparedSceneTarget prepareTargetFiles(const DescriptorTarget& target);

struct SceneApplicationResult {
    std::int32_t status = 0;  // 0 applied
    std::string code;
    std::string field;
    std::string path;
    std::string message;
    std::int32_t line = 0;
    std::int32_t column = 0;

    void set(std::int32_t newStatus, std::string newCode, std::string newField, std::string newPath,
             std::string newMessage, std::int32_t newLine = 0, std::int32_t newColumn = 0);
};

struct EntryScriptOutcome {
    std::int32_t status = 0;  // 0 completed, 1 not loaded, anything else a runtime failure
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string message;  // may be empty
};

// What the game does for each step; any member may be empty.
struct SceneTargetCallbacks {
    std::function<bool(const std::string& name, std::int32_t value)> setIntegerVariable;
    std::function<bool(const ResolvedTargetFile& file)> loadMap;
    std::function<bool(const ResolvedTargetFile& file)> loadNpc;
    std::function<bool(const ResolvedTargetFile& file)> loadObject;
    std::function<bool(std::int32_t x, std::int32_t y)> placePlayer;
    std::function<EntryScriptOutcome(const ResolvedTargetFile& file)> runEntryScript;
};

// For an empty text: true when no file was prepared; otherwise true when the
// prepared file has the expected kind and exactly the text as its path.
bool matchesPreparedFile(std::string_view text, TargetFileKind expected,
                         const std::optional<ResolvedTargetFile>& prepared);

// Variables (by name, bytewise), map, NPC list, object list, player, entry
// script: each callback at most once, on this thread. An exception thrown by
// a callback leaves this function; the caller turns it into a result.
SceneApplicationResult applySceneTarget(const DescriptorTarget& target, const PreparedSceneTarget& prepared,
                                        const SceneTargetCallbacks& callbacks);

}  // namespace EditorRun
