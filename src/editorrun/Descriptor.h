#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The editor-run descriptor: the JSON file with which an external editor
// starts the program on one scene, map or script target of a pack, the
// session's host folders and its variables. The reader turns the file's
// bytes into a checked record or into exactly one error (the first problem
// found); the writer gives a record's canonical text. Nothing here logs: the
// caller turns a status into its own diagnostics.

namespace EditorRun {

// Counted with the byte order mark.
inline constexpr std::size_t kMaxDescriptorBytes = 1048576;
inline constexpr std::size_t kMaxDescriptorVariables = 4096;

enum class TargetKind : std::int32_t {
    Scene = 0,
    Map = 1,
    Script = 2,
};

struct DescriptorTarget {
    TargetKind kind = TargetKind::Scene;
    std::string sceneId;
    std::string sceneName;
    // Strict relative virtual paths with "/" separators; npc, object and
    // entryScript may be empty.
    std::string map;
    std::string npc;
    std::string object;
    std::string entryScript;
    std::array<std::int32_t, 2> playerPosition{0, 0};
    // std::string orders its bytes as unsigned values.
    std::map<std::string, std::int32_t> integerVariables;

    bool operator==(const DescriptorTarget&) const = default;
};

struct Descriptor {
    std::int32_t schemaVersion = 2;
    std::string sessionId;
    // Host paths: absolute and lexically normal, a trailing separator kept.
    std::filesystem::path assetsCollectionRoot;
    std::string activeResourcePackId;
    std::string activeResourcePackEntryKey;
    DescriptorTarget target;
    std::filesystem::path overlayRoot;
    std::filesystem::path isolatedSaveRoot;
    std::filesystem::path applicationStateRoot;
    std::filesystem::path diagnosticsPath;
    std::filesystem::path logPath;

    bool operator==(const Descriptor&) const = default;
};

// The values are part of the interface: the session loader tests some of
// them by value.
enum class DescriptorStatus : std::int32_t {
    Ok = 0,
    OpenFailed = 1,
    ReadFailed = 2,
    TooLarge = 3,
    InvalidUtf8 = 4,
    JsonSyntax = 5,
    JsonTooDeep = 6,
    JsonStringTooLong = 7,
    JsonDuplicateKey = 8,
    UnknownField = 9,
    MissingField = 10,
    WrongType = 11,
    UnsupportedSchemaVersion = 12,
    InvalidValue = 13,
    InvalidResourcePath = 14,
    InvalidHostPath = 15,
    TooManyVariables = 16,
};

struct DescriptorParseResult {
    // The values read only when `status` is Ok; otherwise every default.
    Descriptor descriptor;
    DescriptorStatus status = DescriptorStatus::Ok;
    // The dotted path of the offending member ("target.playerPosition[1]",
    // "target.integerVariables." + name); empty for file, encoding, JSON and
    // root-type failures.
    std::string fieldPath;
    std::string message;
    // 1-based, and set only for the JSON statuses 5 to 8.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

struct DescriptorText {
    // Empty unless `status` is Ok.
    std::string text;
    DescriptorStatus status = DescriptorStatus::Ok;
    std::string fieldPath;
    std::string message;
};

// The whole file as read, a UTF-8 byte order mark allowed. Never throws for
// bad input.
DescriptorParseResult parseDescriptor(std::string_view bytes);

// Reads the file in one bounded read and parses it. The editor-run start
// reads the file itself, under its own checks.
DescriptorParseResult loadDescriptorFile(const std::filesystem::path& path);

// Compact canonical text: fixed member order, schema version 2, "/" in host
// paths. The text is read back before it is returned, so a record the
// reader would refuse gives no text but the reader's status instead.
DescriptorText serializeDescriptor(const Descriptor& descriptor);

}  // namespace EditorRun
