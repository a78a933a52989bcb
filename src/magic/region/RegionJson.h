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
//
// A region file is mostly one long array of numbers per layer, so values
// are kept small (16 bytes): strings are views into the document's own copy
// of the text, and the elements of an array (or members of an object) lie
// side by side in storage the document owns.

#include "platform/files/descriptors/FileBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace RegionJson {

// Deepest nesting below the top value (which has depth 0).
inline constexpr int kMaxDepth = 64;
// Values one document may hold, containers and their members alike.
inline constexpr std::size_t kMaxValues = 1'048'576;

struct Member;

// One value of a Document; valid as long as its document lives.
struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;

    // 0 unless the value is a number.
    double number() const { return kind == Kind::Number ? number_ : 0.0; }
    // Empty unless the value is a string.
    std::string_view string() const;
    // Empty unless the value is an array.
    std::span<const Value> array() const;
    // In file order, equal keys all kept; empty unless the value is an object.
    std::span<const Member> object() const;

    // The first member with exactly this key; null for a value that is not
    // an object or has no such member.
    const Value* find(std::string_view key) const;
    // A finite number without a fractional part inside the int32 range.
    // Inline: a layer converts every one of its cells.
    bool toInt32(std::int32_t& out) const
    {
        // The range test fails for NaN and both infinities too; inside the
        // range the conversion truncates, so a fraction shows as a change.
        if (kind != Kind::Number || !(number_ >= -2147483648.0 && number_ <= 2147483647.0))
            return false;
        const auto whole = static_cast<std::int32_t>(number_);
        if (static_cast<double>(whole) != number_)
            return false;
        out = whole;
        return true;
    }

private:
    friend class Parser;
    // Bytes of a string, elements of an array or members of an object, and
    // where they lie; a number needs neither.
    std::uint32_t count_ = 0;
    union {
        double number_ = 0.0;
        const void* items_;
    };
};

struct Member {
    std::string_view key;
    Value value;
};

// A text parsed as one value, kept with everything its values point into.
class Document {
public:
    // Parses the value at the start of the `size` bytes of `text` (white
    // space before and after it skipped), keeping the bytes; throws
    // std::runtime_error with the reader's message when the value is broken
    // or a budget is exceeded.
    Document(FileBuffer text, std::size_t size);
    // The same on a copy of `text`.
    explicit Document(std::string_view text);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Value& root() const { return root_; }
    // Whether nothing but white space follows the value.
    bool endsAfterValue() const { return endsAfterValue_; }

private:
    friend class Parser;
    // The text; strings with escapes are decoded over their own
    // bytes in it (a decoded escape is never longer than its text).
    FileBuffer text_;
    // The elements and members of every container, in blocks that never
    // move once filled.
    std::vector<std::vector<Value>> valueBlocks_;
    std::vector<std::vector<Member>> memberBlocks_;
    Value root_;
    bool endsAfterValue_ = false;
};

// A number as Value::toInt32, or a non-empty string that reads completely
// as a base-10 integer (leading white space and one sign allowed) inside
// the int32 range. Null and every other value give false.
bool readInt32(const Value* value, std::int32_t& out);
// The string rule of readInt32 alone, for object keys.
bool readInt32Text(std::string_view text, std::int32_t& out);

}  // namespace RegionJson
