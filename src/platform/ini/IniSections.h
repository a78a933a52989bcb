#pragma once

#include "IniText.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The section store that both INI documents (INIReader and IniDocument) keep,
// and the one way they look values up; IniSectionBuilder.h fills it.

// Byte order of names, as std::string orders them, compared eight bytes at
// a time: the keys of a section share long prefixes ("magicwhennewposition-
// lasttilex", "magicwhennewpositionlasttiley"). Transparent, so a look-up by
// string_view makes no key.
struct IniNameLess {
    using is_transparent = void;

    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        std::size_t i = 0;
        for (; i + 8 <= common; i += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                // The first differing byte decides.
                const int bit = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                                           : std::countl_zero(x ^ y);
                const std::size_t at = i + static_cast<std::size_t>(bit / 8);
                return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
            }
        }
        for (; i < common; ++i) {
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
};

// A name's first eight bytes as a number that orders as the bytes do
// (a shorter name padded with zero bytes): names whose heads differ are in
// the order of their heads.
inline std::uint64_t iniNameHead(std::string_view name)
{
    std::uint64_t head = 0;
    if (name.size() >= 8) {
        std::memcpy(&head, name.data(), 8);
        if constexpr (std::endian::native == std::endian::little)
            head = __builtin_bswap64(head);
        return head;
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
    return head;
}

// One stored pair of a section.
struct IniEntry {
    IniText first;
    IniText second;
};

// The keys of one section and their values, in key byte order (each key
// once), side by side in one array. A parse puts the array in the byte
// store of its document (sharing it with copies), so reading a file makes
// no allocation per section; the first change gives the section an array
// of its own.
class IniSection {
public:
    using value_type = IniEntry;
    using const_iterator = const IniEntry*;

    IniSection() = default;
    IniSection(const IniSection& other);
    IniSection(IniSection&& other) noexcept;
    IniSection& operator=(const IniSection& other);
    IniSection& operator=(IniSection&& other) noexcept;
    ~IniSection() = default;

    const_iterator begin() const { return first_; }
    const_iterator end() const { return first_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // The value under `storedKey`, or null.
    const IniText* find(std::string_view storedKey) const;
    // As find; throws std::out_of_range when the key is absent.
    const IniText& at(std::string_view storedKey) const;
    // Sets the value under `storedKey` to a copy of `value`, adding the key
    // where it is absent.
    void set(std::string_view storedKey, std::string_view value);
    // Removes the key; false when it was absent.
    bool erase(std::string_view storedKey);
    // Adds `count` entries at `entries` (sorted by key, each key once), which
    // win over keys already stored. A section holding keys copies them; an
    // empty section takes them where they lie, so they must then be in a
    // byte store the document keeps.
    void merge(const IniEntry* entries, std::size_t count);

private:
    bool inOwnArray() const { return first_ == own_.data(); }
    void makeOwnArray();
    void pointAtOwnArray()
    {
        first_ = own_.data();
        count_ = own_.size();
    }

    // The entries, in a byte store or in own_.
    const IniEntry* first_ = nullptr;
    std::size_t count_ = 0;
    std::vector<IniEntry> own_;
};

// Sections by name in byte order, with the byte stores their texts point
// into: a copy shares those stores and so reads the same texts.
class IniSectionMap : private std::map<std::string, IniSection, IniNameLess> {
    using Base = std::map<std::string, IniSection, IniNameLess>;

public:
    using Base::const_iterator;
    using Base::iterator;
    using Base::key_type;
    using Base::mapped_type;
    using Base::value_type;

    using Base::at;
    using Base::begin;
    using Base::emplace_hint;
    using Base::empty;
    using Base::end;
    using Base::find;
    using Base::lower_bound;
    using Base::size;
    using Base::try_emplace;

    void clear()
    {
        Base::clear();
        stores_.clear();
    }
    // Keeps `store` alive as long as this map or a copy of it lives.
    void keep(const std::shared_ptr<const IniTextArena>& store);
    // Keeps every store `other` keeps.
    void keepStoresOf(const IniSectionMap& other);

private:
    std::vector<std::shared_ptr<const IniTextArena>> stores_;
};

inline char iniLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A name ASCII lower-cased for a look-up: in a buffer on the stack when it
// is short (every section name and key asked for is), on the heap otherwise.
class IniLowerName {
public:
    explicit IniLowerName(std::string_view name);
    IniLowerName(const IniLowerName&) = delete;
    IniLowerName& operator=(const IniLowerName&) = delete;

    std::string_view view() const { return view_; }

private:
    static constexpr std::size_t kInlineSize = 64;
    char inline_[kInlineSize];
    std::string long_;
    std::string_view view_;
};

// Sections by their stored (lower-case) name, beside the ordered map that
// owns them: a document of thousands of numbered sections ("pro1", "pro2"...)
// is asked for one section per value, and the ordered search compares the
// shared prefix at every step. The names it holds point into the map's
// nodes, which stay in place as long as the section exists, also when the
// map is moved; a copied map has nodes of its own, so its index is rebuilt.
class IniSectionIndex {
public:
    // The section under `storedName`, or null.
    IniSection* find(std::string_view storedName) const;
    // Records a section just added to the map.
    void add(IniSectionMap::value_type& entry);
    // Forgets everything and indexes every section of `sections`.
    void rebuild(IniSectionMap& sections);
    void clear()
    {
        slots_.clear();
        used_ = 0;
    }

private:
    // Open addressing in one array (a power of two long, at most half
    // full), so that indexing a document of many sections allocates a few
    // times in all rather than once per section.
    struct Slot {
        std::size_t hash = 0;
        IniSectionMap::value_type* entry = nullptr;
    };

    // Makes room for `count` sections in all.
    void reserve(std::size_t count);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The value under `section` (looked up ASCII lower-cased) and `storedKey`
// (looked up as given: the caller brings it to the case it stores keys in),
// or null when either is absent.
const IniText* findIniValue(const IniSectionMap& sections, std::string_view section, std::string_view storedKey);

// The typed readings of a looked-up value: `defaultValue` when the value is
// absent or does not read as the type (see IniValueParsing.h).
std::int64_t iniIntegerOr(const IniText* text, std::int64_t defaultValue);
bool iniBooleanOr(const IniText* text, bool defaultValue);
