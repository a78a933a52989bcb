#pragma once

#include "IniSections.h"
#include "IniShortBytes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Stores the pairs the line parser hands over: section names ASCII
// lower-cased, keys too unless `keepKeyCase`, values byte for byte, the last
// occurrence of a key winning. Each section it adds goes into `index` too,
// when one is given. Pass `onPair` as the parser's handler and the builder
// as its user pointer. Names and values are copied into one byte store the
// map keeps. The pairs of a run of lines in one section are gathered and
// laid out in key order in that store at the next section; the runs go into
// the map together, in name order, by finish (at the latest when the
// builder goes), so a section named once costs no search of the map while
// the text is read.
class IniSectionBuilder {
public:
    IniSectionBuilder(IniSectionMap& sections, bool keepKeyCase, IniSectionIndex* index = nullptr);
    ~IniSectionBuilder() { finish(); }
    IniSectionBuilder(const IniSectionBuilder&) = delete;
    IniSectionBuilder& operator=(const IniSectionBuilder&) = delete;

    static int onPair(void* user, const char* section, const char* key, const char* value);
    // The same for the parser's handler with lengths.
    static int onSizedPair(void* user, std::string_view section, std::string_view key, std::string_view value);
    // The pair as onPair takes it, with the lengths known.
    void store(std::string_view section, std::string_view key, std::string_view value)
    {
        if (!inRun_ || !sameRawSection(section))
            startRun(section);
        // The head of the key as handed over, lower-cased as its copy is
        // (bytes apart): not read back from the copy just written.
        const std::uint64_t head =
            keepKeyCase_ ? iniNameHead(key) : ini_short_bytes::lowerEightAscii(iniNameHead(key));
        if (source_) {
            pending_.push_back({head, keep(key, !keepKeyCase_), keep(value, false)});
            return;
        }
        // Both copies in one piece of the byte store.
        char* const out = store_->allocate(key.size() + value.size());
        if (keepKeyCase_)
            ini_short_bytes::copy(out, key.data(), key.size());
        else
            ini_short_bytes::copyLowered(out, key.data(), key.size());
        ini_short_bytes::copy(out + key.size(), value.data(), value.size());
        const std::string_view storedKey = key.empty() ? std::string_view("", 0) : std::string_view(out, key.size());
        const std::string_view storedValue =
            value.empty() ? std::string_view("", 0) : std::string_view(out + key.size(), value.size());
        pending_.push_back({head, storedKey, storedValue});
    }
    // Sets every pair gathered so far into the map.
    void finish();
    // Room in the byte store for a copy of the text, to be parsed in place
    // of it: the names and values the parser hands over from inside the
    // copy are kept where they lie (keys lower-cased there) instead of
    // being copied again.
    char* keepSourceRoom(std::size_t length);

private:
    // A pair in file order, its key's head beside it for sorting.
    struct PendingPair {
        std::uint64_t head;
        std::string_view key;
        std::string_view value;
    };
    // The pairs of one run of lines in one section, in key order, each key
    // once, in the byte store; the name lower-cased in runNames_.
    struct Run {
        std::uint64_t head;
        std::size_t nameAt;
        std::size_t nameLength;
        const IniEntry* first;
        std::size_t count;
    };

    // A copy of `bytes` (ASCII lower-cased when asked) in the byte store.
    std::string_view keep(std::string_view bytes, bool lowerCase)
    {
        if (bytes.empty())
            return std::string_view("", 0);
        char* out = nullptr;
        const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
        if (source_ && at >= reinterpret_cast<std::uintptr_t>(source_) &&
            at + bytes.size() <= reinterpret_cast<std::uintptr_t>(sourceEnd_)) {
            // Inside the kept source: lower-cased where it lies. The parser
            // is past these bytes when it hands them over.
            out = source_ + (at - reinterpret_cast<std::uintptr_t>(source_));
            if (!lowerCase)
                return bytes;
        } else {
            out = store_->allocate(bytes.size());
        }
        if (lowerCase)
            ini_short_bytes::copyLowered(out, bytes.data(), bytes.size());
        else
            ini_short_bytes::copy(out, bytes.data(), bytes.size());
        return std::string_view(out, bytes.size());
    }
    // Whether `section` is the raw name of the run being gathered: asked
    // for every pair, and names are short, so compared in a few words
    // rather than by a library call.
    bool sameRawSection(std::string_view section) const { return ini_short_bytes::same(section, rawSection_); }
    std::string_view nameOf(const Run& run) const
    {
        return std::string_view(runNames_).substr(run.nameAt, run.nameLength);
    }
    void startRun(std::string_view section);
    void closeRun();
    // Adds the closed runs to the map and forgets them.
    void commitRuns();

    IniSectionMap& sections_;
    IniSectionIndex* index_;
    bool keepKeyCase_;
    std::shared_ptr<IniTextArena> store_;
    // The room keepSourceRoom made, or null.
    char* source_ = nullptr;
    const char* sourceEnd_ = nullptr;
    // Consecutive lines almost always share a section, so the run being
    // gathered is known by the raw name the parser gave.
    bool inRun_ = false;
    std::string rawSection_;
    std::uint64_t runHead_ = 0;
    std::size_t runNameAt_ = 0;
    // The names of the runs one after another: they are read again when
    // the runs go into the map, from here rather than from all over the
    // byte store.
    std::string runNames_;
    // The pairs of the current run in file order, the order to sort them
    // into when they come unordered, and the closed runs in file order.
    struct SortKey {
        std::uint64_t head;
        std::size_t position;
    };
    std::vector<PendingPair> pending_;
    std::vector<SortKey> order_;
    std::vector<Run> runs_;
};
