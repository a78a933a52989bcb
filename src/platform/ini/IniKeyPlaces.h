#pragma once

#include <cstdint>
#include <vector>

// Where the keys asked of one section lay in it, kept for the next section
// read the same way. A file written by one writer holds many sections of
// the same keys (a save's thousand effects), so each key lies at the same
// place in each of them, and a reader asks for them in the same order: a
// view that follows the places (see IniSectionView::followPlaces) compares
// the one stored key at the place the same question found last time, or
// its two neighbours for a key the section lacks, instead of hashing the
// section's keys and then the asked one. Where that does not hold, the
// place remembered for the key itself is tried, and then a search of the
// section finds it and is remembered instead, so every answer is the plain
// look-up's, whatever the sections hold.
class IniKeyPlaces {
public:
    IniKeyPlaces() = default;
    IniKeyPlaces(const IniKeyPlaces&) = delete;
    IniKeyPlaces& operator=(const IniKeyPlaces&) = delete;

private:
    friend class IniSectionView;

    // One remembered key: a tag made from its length and end bytes, and the
    // place of its entry (kAbsent set: the place it would take).
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t place = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::uint32_t kAbsent = 0x80000000u;
    // Open addressing, at most half full; keys past that many (the numbered
    // keys of a long list) are looked up without being remembered.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMaxRemembered = kSlots / 2;

    // The places found by a section's first, second, ... question, for as
    // many questions as a record asks.
    static constexpr std::size_t kMaxQuestions = 4096;

    std::vector<Slot> slots_;
    std::size_t remembered_ = 0;
    std::vector<std::uint32_t> byQuestion_;
};
