#pragma once

#include "Descriptor.h"
#include "player/json/JsonValue.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The member rules of the descriptor format over one object of the parsed
// document. Each read either stores its value and returns true, or records
// the status, the member's dotted path and the message and returns false;
// the reader stops at the first false, so only the first problem is kept.

namespace EditorRun {

class DescriptorFields {
public:
    DescriptorFields(JsonValue object, std::string parentPath, DescriptorParseResult& result)
        : object_(object), parent_(std::move(parentPath)), result_(result)
    {
    }

    // Visits the members in the bytewise order of their keys, so that of
    // several unknown keys the smallest is reported wherever it stands.
    bool onlyKnownMembers(std::initializer_list<std::string_view> known);

    // Absent: MissingField. Not an object: WrongType.
    std::optional<JsonValue> object(std::string_view key);
    // Absent: MissingField.
    std::optional<JsonValue> required(std::string_view key);

    bool int32(std::string_view key, std::int32_t& out);
    bool string(std::string_view key, std::string& out);
    // A string that passes the text rule.
    bool text(std::string_view key, std::string& out);
    // Absent leaves `out` empty; an empty string is accepted.
    bool optionalText(std::string_view key, std::string& out);
    bool hostPath(std::string_view key, std::filesystem::path& out);
    bool resourcePath(std::string_view key, std::string& out, bool emptyAllowed);

    // The member's dotted path.
    std::string pathOf(std::string_view key) const;
    // Records the failure and returns false.
    bool fail(DescriptorStatus status, std::string_view path, std::string_view message);
    // `value` by the int32 rule, failures reported at `path`.
    bool int32Value(JsonValue value, std::string_view path, std::int32_t& out);
    // `text` by the text rule, a failure reported at `path`.
    bool textValue(std::string_view text, std::string_view path);

private:
    JsonValue object_;
    std::string parent_;
    DescriptorParseResult& result_;
};

// Non-empty, not only blanks, and no byte below 0x20, no 0x7F and no UTF-8
// encoded C1 control (C2 80..C2 9F). Spaces are kept where they stand.
bool isDescriptorText(std::string_view text);

}  // namespace EditorRun
