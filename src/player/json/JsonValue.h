#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One node of a parsed JSON document. Numbers keep their exact source text,
// so a reader that needs a number converts it itself and no precision is lost
// on the way.

enum class JsonKind : std::int32_t {
    Null = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Array = 4,
    Object = 5,
};

struct JsonValue {
    // Caps of the member readers, shared with the data files that use them.
    static constexpr std::size_t kMaxMemberStringBytes = 4096;
    static constexpr std::size_t kMaxStringArrayElements = 512;
    static constexpr float kMaxFloatMagnitude = 1000000.0f;

    JsonKind kind = JsonKind::Null;
    std::int32_t boolean = 0;                  // 1 true, 0 false (Boolean only)
    std::string text;                          // String: decoded bytes; Number: source text
    std::vector<JsonValue> elements;           // Array, in source order
    std::map<std::string, JsonValue, std::less<>> members;  // Object, ordered by key bytes

    // Member readers of an object. "Absent" means no member of that exact key;
    // an absent optional member leaves the output untouched.

    // The member's value, or null when there is none.
    const JsonValue* findMember(std::string_view key) const;

    // A string of at most 4096 bytes; a required one must be present and not
    // empty.
    bool readString(std::string_view key, std::string& out, bool required) const;

    // An integer written as digits with an optional minus sign (no fraction,
    // no exponent) within the 32-bit range. The value is stored even when it
    // lies outside 0..max, but only 0..max succeeds.
    bool readInt(std::string_view key, std::int32_t& out, std::int32_t max) const;

    // A single-precision number, read independently of the process locale,
    // finite and at most 1000000 in magnitude.
    bool readFloat(std::string_view key, float& out) const;

    // An array of at most 512 distinct strings of 1 to 4096 bytes, appended
    // to `out` in order; elements accepted before a failure stay appended.
    bool readUniqueStringArray(std::string_view key, std::vector<std::string>& out) const;
};
