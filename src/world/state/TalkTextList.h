#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pack's numbered talk texts. The script commands that show a notice or
// add a memo line can name a text by number; this table turns the number
// into the text. The game manager loads it once per game.
//
// File format (UTF-8 text): one entry per line, "[id,second]text", both
// numbers plain decimal 32-bit values without sign or blanks, the text
// running to the end of the line and possibly empty. Lines end at LF; one CR
// before the LF is dropped. Every other line is ignored without a message.
class TalkTextList {
public:
    struct Entry {
        std::int32_t id = 0;
        std::int32_t second = 0;  // kept as read; no lookup uses it
        std::string text;
    };

    // Where the table is looked for when no path is given, in this order;
    // the second is the older top-level location.
    static constexpr const char* kDefaultPath = "script/common/talkindex.txt";
    static constexpr const char* kLegacyPath = "talkindex.txt";
    // A table is small text; anything larger is not read.
    static constexpr std::int32_t kReadLimit = 16 * 1024 * 1024;

    // Replaces the entries with those of the resource file `path`, or of the
    // first default location that can be read when `path` is empty. A
    // missing, unreadable or empty file leaves the list empty.
    void load(std::string_view path);
    // Replaces the entries with those parsed from `bytes`.
    void loadFromBytes(std::string_view bytes);

    // The text of `id`, or an empty text. The ids are expected in ascending
    // order: the walk stops at the first larger id, so an entry after it is
    // never found, and of two equal ids the first wins.
    const std::string& findText(std::int32_t id) const;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
