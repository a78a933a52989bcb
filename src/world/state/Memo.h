#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// What the memo tells the memo window when its lines change. The window
// belongs to the menus; the memo reaches it only through this interface.
class MemoMenuHooks {
public:
    virtual ~MemoMenuHooks() = default;
    // The memo was emptied: show its top.
    virtual void scrollToTop() = 0;
    // The scroll range: the line count minus 1, 0 for an empty memo.
    virtual void setLineCount(std::int32_t lastLine) = 0;
};

// The outcome of reading one memo file.
struct MemoReadResult {
    bool found = false;
    // 0 a valid memo, 1 readable but holding no memo, 2 an invalid memo or
    // unreadable text.
    std::int32_t status = 2;
    std::deque<std::string> lines;
};

// The player's task list: lines that scripts add when a quest advances and
// remove when it is done, newest on top. An entry becomes a bullet and its
// text cut into lines of at most 9 characters; nothing marks where an entry
// ends. The memo is kept in the save folder as "memo.txt" (older saves have
// "memo.ini", which is read and rewritten as memo.txt).
class Memo {
public:
    static constexpr std::size_t maxLines = 4096;
    static constexpr int charactersPerLine = 9;

    // Finds the memo window when one exists; null otherwise.
    using MenuLocator = std::function<std::shared_ptr<MemoMenuHooks>()>;

    Memo();
    virtual ~Memo();

    const std::deque<std::string>& getLines() const { return lines_; }
    void setMenuLocator(MenuLocator locator) { menuLocator_ = std::move(locator); }

    // Puts an entry on top; the bottom lines beyond 4096 drop off.
    void add(std::string_view text);
    // Removes the upper copy of an entry whose lines all match. A line also
    // matches in the form a save and reload give it, so an entry can be
    // removed after loading the game that stored it.
    void remove(std::string_view text);
    void clear();

    // Reads the memo of the current save folder. `needsRewrite` tells the
    // caller to write memo.txt (the memo came from memo.ini, or there was
    // none to read). False, with the memo unchanged, when a file cannot be
    // read, or when no valid memo exists and `allowMissing` is false.
    bool load(bool allowMissing, bool* needsRewrite = nullptr);
    // Writes memo.txt into the current save folder.
    bool save() const;

    // Reads folder + name. False only when an existing file cannot be read.
    static bool readMemoFile(std::string_view folder, std::string_view name, MemoReadResult& result);
    // The memo.txt text of `lines`: "[Memo]", "Count=n" and one "i=line"
    // per line, CR LF after each; NUL, CR and LF in a line become blanks.
    static std::string formatMemoText(const std::deque<std::string>& lines);
    // A valid memo text: a [Memo] section whose Count is a whole number
    // from 0 to 4096; line i is key i, empty when missing.
    static bool parseStrict(std::string_view text, std::deque<std::string>& lines);
    // parseStrict's status: 0 valid, 1 an INI text without [Memo], else 2.
    static std::int32_t classifyText(std::string_view text, std::deque<std::string>& lines);
    // The lines an entry text makes.
    static std::deque<std::string> entryLines(std::string_view text);

private:
    // Lines at..at+k-1 each equal the piece or its reloaded form.
    bool matchesAt(std::size_t at, const std::deque<std::string>& pieces,
                   const std::deque<std::string>& reloaded) const;
    void notifyLineCount() const;

    std::deque<std::string> lines_;
    MenuLocator menuLocator_;
};
