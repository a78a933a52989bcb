#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A value inside a parsed JsonDocument: a small handle that stays valid as
// long as the document lives and is not parsed into again. Numbers keep their
// exact source text, so a reader that needs a number converts it itself and
// no precision is lost on the way.

enum class JsonKind : std::int32_t {
    Null = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Array = 4,
    Object = 5,
};

class JsonDocument;
class JsonElements;
class JsonMembers;
struct JsonMember;

class JsonValue {
public:
    // Caps of the member readers, shared with the data files that use them.
    static constexpr std::size_t kMaxMemberStringBytes = 4096;
    static constexpr std::size_t kMaxStringArrayElements = 512;
    static constexpr float kMaxFloatMagnitude = 1000000.0f;

    // A null that belongs to no document.
    JsonValue() = default;

    JsonKind kind() const;
    // Boolean only; false for every other kind.
    bool boolean() const;
    // A Number's source text; empty for every other kind.
    std::string_view number() const;
    // A String's decoded bytes; empty for every other kind.
    std::string_view text() const;
    // Elements of an Array or members of an Object; 0 for every other kind.
    std::size_t size() const;

    // Walk from the first child, so a loop over all of them is better served
    // by elements() and members(). Past the end they give a null value.
    JsonValue element(std::size_t index) const;
    JsonMember member(std::size_t index) const;
    // Elements in source order, members in the order of their keys' bytes
    // (unsigned, a shorter key before its longer continuations); empty
    // ranges for every other kind. Readers that report the first unknown
    // key or check members in turn thus behave the same however the text
    // orders them.
    JsonElements elements() const;
    JsonMembers members() const;

    // Member readers of an object. "Absent" means no member of that exact key;
    // an absent optional member leaves the output untouched.

    // The member's value, if there is one.
    std::optional<JsonValue> findMember(std::string_view key) const;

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

private:
    friend class JsonDocument;
    friend class JsonElementIterator;
    friend class JsonMemberIterator;

    JsonValue(const JsonDocument* document, std::uint32_t node) : document_(document), node_(node) {}
    // The first child of a container, and the node past its last one.
    std::uint32_t firstChild() const;
    std::uint32_t end() const;
    std::uint32_t next() const;

    const JsonDocument* document_ = nullptr;
    std::uint32_t node_ = 0;
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

class JsonElementIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = JsonValue;

    JsonElementIterator() = default;
    JsonValue operator*() const { return at_; }
    JsonElementIterator& operator++();
    JsonElementIterator operator++(int);
    bool operator==(const JsonElementIterator& other) const { return at_.node_ == other.at_.node_; }

private:
    friend class JsonElements;
    explicit JsonElementIterator(JsonValue at) : at_(at) {}
    JsonValue at_;
};

class JsonMemberIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JsonMember;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = JsonMember;

    JsonMemberIterator() = default;
    // A member is its key's node followed by its value's.
    JsonMember operator*() const;
    JsonMemberIterator& operator++();
    JsonMemberIterator operator++(int);
    bool operator==(const JsonMemberIterator& other) const
    {
        return order_ ? order_ == other.order_ : key_.node_ == other.key_.node_;
    }

private:
    friend class JsonValue;
    // Walks the keys in source order (already in key order).
    explicit JsonMemberIterator(JsonValue key) : key_(key) {}
    // Walks the document's sorted list of the object's key nodes.
    JsonMemberIterator(const JsonDocument* document, const std::uint32_t* order) : key_(document, 0), order_(order) {}
    std::uint32_t keyNode() const { return order_ ? *order_ : key_.node_; }

    JsonValue key_;
    const std::uint32_t* order_ = nullptr;
};

class JsonElements {
public:
    JsonElementIterator begin() const { return begin_; }
    JsonElementIterator end() const { return end_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    friend class JsonValue;
    JsonElements(JsonValue first, JsonValue end, std::size_t size) : begin_(first), end_(end), size_(size) {}
    JsonElementIterator begin_;
    JsonElementIterator end_;
    std::size_t size_ = 0;
};

class JsonMembers {
public:
    JsonMemberIterator begin() const { return begin_; }
    JsonMemberIterator end() const { return end_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    friend class JsonValue;
    JsonMembers(JsonMemberIterator first, JsonMemberIterator end, std::size_t size)
        : begin_(first), end_(end), size_(size)
    {
    }
    JsonMemberIterator begin_;
    JsonMemberIterator end_;
    std::size_t size_ = 0;
};
