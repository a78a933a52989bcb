#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// The section store that both INI documents (INIReader and IniDocument) keep,
// with the one way they fill it from the line parser and look values up.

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

using IniSection = std::map<std::string, std::string, IniNameLess>;
using IniSectionMap = std::map<std::string, IniSection, IniNameLess>;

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
    void add(IniSectionMap::value_type& entry) { byName_.emplace(entry.first, &entry.second); }
    // Forgets everything and indexes every section of `sections`.
    void rebuild(IniSectionMap& sections);
    void clear() { byName_.clear(); }

private:
    std::unordered_map<std::string_view, IniSection*> byName_;
};

// The value under `section` (looked up ASCII lower-cased) and `storedKey`
// (looked up as given: the caller brings it to the case it stores keys in),
// or null when either is absent.
const std::string* findIniValue(const IniSectionMap& sections, std::string_view section, std::string_view storedKey);

// The typed readings of a looked-up value: `defaultValue` when the value is
// absent or does not read as the type (see IniValueParsing.h).
std::int64_t iniIntegerOr(const std::string* text, std::int64_t defaultValue);
bool iniBooleanOr(const std::string* text, bool defaultValue);

// Stores the pairs the line parser hands over: section names ASCII
// lower-cased, keys too unless `keepKeyCase`, values byte for byte, the last
// occurrence of a key winning. Each section it adds goes into `index` too,
// when one is given. Pass `onPair` as the parser's handler and the builder
// as its user pointer.
class IniSectionBuilder {
public:
    IniSectionBuilder(IniSectionMap& sections, bool keepKeyCase, IniSectionIndex* index = nullptr)
        : sections_(sections), index_(index), keepKeyCase_(keepKeyCase)
    {
    }

    static int onPair(void* user, const char* section, const char* key, const char* value);

private:
    void store(const char* section, const char* key, const char* value);

    IniSectionMap& sections_;
    IniSectionIndex* index_;
    bool keepKeyCase_;
    // Consecutive lines almost always share a section, so the section last
    // stored into is remembered by the raw name the parser gave.
    IniSection* current_ = nullptr;
    std::string rawSection_;
    std::string keyBuffer_;
};
