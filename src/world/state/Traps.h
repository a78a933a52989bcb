#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class INIReader;

// The map traps: which script each trap index (1 to 255, from the tiles'
// trap byte) of a map runs, and which traps have gone off and stay quiet
// until re-armed. The table is "traps.ini" of the current save folder, one
// section per map name with the indices as keys; the triggered set is
// "trapindexignore.ini". A new game starts from the pack's template
// "ini\save\traps.ini".
//
// Script names are returned as stored: the script runner checks them as
// resource paths when it runs one.
class Traps {
public:
    using IndexSet = std::set<std::int32_t>;

    Traps();
    virtual ~Traps();
    Traps(const Traps&) = delete;
    Traps& operator=(const Traps&) = delete;

    static bool isValidIndex(std::int32_t index) { return index >= 1 && index <= 255; }

    // The script bound to `index` on `map`; empty for an invalid index
    // (logged), without a table, or when the map has none.
    std::string get(std::string_view map, std::int32_t index) const;
    // Binds a script, or unbinds the index for an empty name. Reads the
    // table from the save folder first when none is loaded.
    void set(std::string_view map, std::int32_t index, std::string_view script);

    bool isIgnored(std::int32_t index) const;
    void ignore(std::int32_t index);
    void unignore(std::int32_t index);
    const IndexSet& triggered() const { return triggered_; }
    bool hasTable() const { return table_ != nullptr; }

    // An empty table and no triggered traps.
    void reset();
    // No table and no triggered traps.
    void releaseIni();
    // On entering a map: reads the table when none is loaded and re-arms
    // every trap.
    void prepareForMap();

    // Each load replaces the table and the triggered set only when it
    // succeeds; on failure nothing changes and `error` receives the
    // player-facing message.
    bool loadInitialTemplate(std::string* error = nullptr);
    bool loadFromSaveFolder(std::string* error = nullptr);
    // Reads "trapindexignore.ini" of the current save folder into `set`;
    // values that are not whole numbers from 1 to 255 are logged and
    // skipped.
    static bool loadIgnoreList(IndexSet& set, std::string* error = nullptr);

    // Writes the table, then (only when that worked) the triggered set.
    bool save();
    bool saveTable();
    bool saveIgnoreList() const;
    // Takes the triggered traps of `map` out of its table for good and
    // saves the table; the triggered set stays as it is.
    bool removeTriggeredFromMap(std::string_view map);

    // Key "0" means no trap; it is never kept.
    static void dropZeroKeys(INIReader& table);
    // The text of trapindexignore.ini for a set.
    static std::string formatIgnoreList(const IndexSet& set);
    // A whole decimal number from 1 to 255 (blanks and one sign in front,
    // nothing after the digits).
    static bool parseTriggeredIndex(std::string_view text, std::int32_t& index);

private:
    void loadTableFromSaveFolder();
    bool keepUnreadableTable(const std::string& target);

    std::shared_ptr<INIReader> table_;
    IndexSet triggered_;
    // The save-folder path of a traps.ini that was present but could not be
    // read when the current (then empty) table was made for it; the file
    // is kept under another name before a save writes over it.
    std::string unreadableTablePath_;
};
