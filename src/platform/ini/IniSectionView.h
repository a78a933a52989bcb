#pragma once

#include "IniKeyPlaces.h"
#include "IniSections.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One section of an INIReader, found once for a record that reads many keys
// of it: the document's getters without the section look-up each time.
// Keys are brought to the case the document stores them in, and a value
// reads exactly as the document's getter of the same name reads it. Valid
// as long as the document is neither destroyed nor assigned to; a view of an
// absent section reads every key as absent.
class IniSectionView {
public:
    IniSectionView() = default;
    // `store` is the map that holds the section, whose byte stores its texts
    // point into (null when unknown: a copy of the section then copies them).
    IniSectionView(const IniSection* keys, bool keepKeyCase, const IniSectionMap* store = nullptr)
        : keys_(keys), store_(store), keepKeyCase_(keepKeyCase)
    {
    }

    bool exists() const { return keys_ != nullptr; }
    // Indexes the keys by hash for the look-ups that follow: worth it for a
    // record that reads most of its keys. The view then holds the
    // section's entries, so the section must stay unchanged while the view
    // is used.
    void makeFlat();
    // Looks keys up at the places `places` remembers from earlier sections
    // (see IniKeyPlaces), remembering them for later ones: for a reader of
    // many sections of the same keys. `places` must outlive the view's
    // look-ups.
    void followPlaces(IniKeyPlaces& places);
    // Brings the section's entries and its keys' texts from memory, waiting
    // for no more than the entries: for a reader of many sections, for the
    // section it reads next while it reads this one.
    void prefetch() const;
    // The stored value, or null when absent.
    const IniText* find(std::string_view key) const;
    bool hasValue(std::string_view key) const { return find(key) != nullptr; }
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    std::int64_t getInteger(std::string_view key, std::int64_t defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    bool getBoolean(std::string_view key, bool defaultValue) const;
    std::uint32_t getColor(std::string_view key, std::uint32_t defaultColor) const;

    // The stored keys and their values, in key order.
    IniSection::const_iterator begin() const;
    IniSection::const_iterator end() const;
    // The section itself (null when absent) and whether its document keeps
    // key case, for copying it whole.
    const IniSection* stored() const { return keys_; }
    const IniSectionMap* store() const { return store_; }
    bool keepsKeyCase() const { return keepKeyCase_; }

private:
    // One slot of the open-addressing table: the key's hash and its entry's
    // place in the section plus one (0 for an empty slot), so that most
    // probes compare numbers and only a match reads the key.
    struct FlatSlot {
        std::uint32_t hash;
        std::uint32_t entry;
    };

    // The key as asked for, brought to the stored case while it is hashed:
    // no copy of it is made.
    const IniText* findFlat(std::string_view key) const;
    // The same through the remembered places.
    const IniText* findByPlace(std::string_view key) const;
    // The key's place as remembered for the key itself, or searched for.
    std::uint32_t placeOfKey(std::string_view key) const;
    // Whether the entry at `place` is the key, or for an absent place
    // whether the key lies between the two entries around it.
    bool placeHolds(std::uint32_t place, std::string_view key) const;
    // The key's place found by a search of the section.
    std::uint32_t searchPlace(std::string_view key) const;

    const IniSection* keys_ = nullptr;
    const IniSectionMap* store_ = nullptr;
    std::vector<FlatSlot> flat_;
    IniKeyPlaces* places_ = nullptr;
    // The questions this view has been asked through the places.
    mutable std::uint32_t questions_ = 0;
    bool keepKeyCase_ = false;
};
