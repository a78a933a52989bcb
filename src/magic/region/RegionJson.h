#pragma once

// The small JSON reader of region files. It is kept apart from the game's
// general JSON reader on purpose: region files were always read with these
// rules (the first of two equal keys counts, "\u" escapes read as "?",
// literal words matched by their first bytes), and a different reader would
// change which files load.
//
// Failures inside the reader are thrown as std::runtime_error with one of
// the fixed messages below; the region loader catches them all, so no
// exception leaves the region code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RegionJson {

// Deepest nesting below the top value (which has depth 0).
inline constexpr int kMaxDepth = 64;
// Values one document may hold, containers and their members alike.
inline constexpr std::size_t kMaxValues = 1'048'576;

struct Member;

struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Value> array;
    std::vector<Member> object;  // in file order; equal keys are all kept

    // The first member with exactly this key; null for a value that is not
    // an object or has no such member.
    const Value* find(std::string_view key) const;
    // A finite number without a fractional part inside the int32 range.
    bool toInt32(std::int32_t& out) const;
};

struct Member {
    std::string key;
    Value value;
};

// The text being read, the position of the next byte and the values parsed
// so far.
struct ReaderState {
    std::string_view text;
    std::size_t position = 0;
    std::size_t count = 0;
};

// Parses one value at the reader's position; `depth` is 0 for the top value.
void parseValue(Value& out, ReaderState& state, int depth);
// Parses one string token (white space before it is skipped).
void parseString(std::string& out, ReaderState& state);
// Skips the white space bytes of the C locale.
void skipWhiteSpace(ReaderState& state);
// A number as Value::toInt32, or a non-empty string that reads completely
// as a base-10 integer (leading white space and one sign allowed) inside
// the int32 range. Null and every other value give false.
bool readInt32(const Value* value, std::int32_t& out);

}  // namespace RegionJson
