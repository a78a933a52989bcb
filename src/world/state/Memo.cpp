/*
 * Keeps the player's memo as a list of display lines, newest entry first, and stores it in the
 * save folder. An entry gets a bullet and is split into lines by entryLines, which both add and
 * remove use so that the same text gives the same pieces. add and remove then report the new
 * length to the menu, if there is one. load prefers memo.txt and falls back to memo.ini, while
 * save writes memo.txt only.
 */
#include "Memo.h"

#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "save/folders/SaveRoot.h"

namespace {

constexpr std::string_view bullet = "●";

// A line as a save and a reload give it back: control bytes as blanks, cut
// at a blank before ";" and trimmed by the INI dialect.
std::string reloadedForm(const std::string& line)
{
    std::deque<std::string> reread;
    // A line that does not survive the round trip is returned as it was, so each piece still has a
    // form to compare with.
    if (!Memo::parseStrict(Memo::formatMemoText({line}), reread) || reread.empty())
        return line;
    return reread.front();
}

}  // namespace

Memo::Memo() = default;

Memo::~Memo() = default;

std::deque<std::string> Memo::entryLines(std::string_view text)
{
    std::string entry(bullet);
    entry += text;
    // The bullet is added before the split, so it counts towards the length of the first line.
    const std::vector<std::string> pieces = splitUtf8ByCharacterCount(entry, charactersPerLine);
    return std::deque<std::string>(pieces.begin(), pieces.end());
}

void Memo::add(std::string_view text)
{
    if (text.empty())
        return;
    std::deque<std::string> pieces = entryLines(text);
    if (pieces.size() > maxLines)
        pieces.resize(maxLines);
    // The pieces go in front as one block in their own order; whatever then exceeds `maxLines`
    // falls off the end, oldest lines first.
    lines_.insert(lines_.begin(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    while (lines_.size() > maxLines)
        lines_.pop_back();
    notifyLineCount();
}

bool Memo::matchesAt(std::size_t at, const std::deque<std::string>& pieces,
                     const std::deque<std::string>& reloaded) const
{
    // The caller makes sure that `at` plus the number of pieces stays within `lines_`, and that
    // `reloaded` has one form for each piece.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& line = lines_[at + i];
        // Each line may match in either form, since an entry can have lines from this session or
        // from a loaded file.
        if (line != pieces[i] && line != reloaded[i])
            return false;
    }
    return true;
}

void Memo::remove(std::string_view text)
{
    if (text.empty())
        return;
    const std::deque<std::string> pieces = entryLines(text);
    std::deque<std::string> reloaded;
    for (const std::string& piece : pieces)
        reloaded.push_back(reloadedForm(piece));
    // The bound is written as a sum because a subtraction would wrap when the entry has more lines
    // than the memo. Only the first match, the newest, is removed.
    for (std::size_t at = 0; at + pieces.size() <= lines_.size(); ++at) {
        if (!matchesAt(at, pieces, reloaded))
            continue;
        const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(at);
        lines_.erase(first, first + static_cast<std::ptrdiff_t>(pieces.size()));
        notifyLineCount();
        return;
    }
}

void Memo::clear()
{
    lines_.clear();
    if (menuLocator_) {
        if (const std::shared_ptr<MemoMenuHooks> menu = menuLocator_())
            menu->scrollToTop();
    }
}

void Memo::notifyLineCount() const
{
    if (!menuLocator_)
        return;
    // The menu receives the index of the last line: 10 lines send 9. Empty is handled apart
    // because size() - 1 would wrap.
    if (const std::shared_ptr<MemoMenuHooks> menu = menuLocator_())
        menu->setLineCount(lines_.empty() ? 0 : static_cast<std::int32_t>(lines_.size() - 1));
}

bool Memo::load(bool allowMissing, bool* needsRewrite)
{
    // The flag starts as true and is cleared only when the lines come from memo.txt, so lines
    // taken from memo.ini still ask for a rewrite.
    if (needsRewrite)
        *needsRewrite = true;
    const std::string folder = SaveFileManager::currentSaveRoot();
    MemoReadResult older;
    MemoReadResult current;
    // A failed read of either file returns before `lines_` is touched, so the memo in memory stays
    // as it was.
    if (!readMemoFile(folder, "memo.ini", older) || !readMemoFile(folder, "memo.txt", current))
        return false;

    if (current.found && current.status == 0) {
        lines_ = std::move(current.lines);
        if (needsRewrite)
            *needsRewrite = false;
        return true;
    }
    if (older.found && older.status == 0) {
        lines_ = std::move(older.lines);
        return true;
    }
    const bool currentInvalid = current.found && current.status == 2;
    // An invalid memo.ini counts only when memo.txt was not found or has status 1.
    const bool olderInvalid = older.found && older.status == 2 && (!current.found || current.status == 1);
    if (currentInvalid || olderInvalid) {
        logMessage("Memo: invalid memo alias in %s\n", folder.c_str());
        // Without `allowMissing` the load fails and keeps the old lines; with it the memo starts
        // empty. The log line is written in both cases.
        if (!allowMissing)
            return false;
        lines_.clear();
        return true;
    }
    if (allowMissing) {
        lines_.clear();
        return true;
    }
    logMessage("Memo: no semantic memo exists in %s\n", folder.c_str());
    return false;
}

bool Memo::save() const
{
    const std::string text = formatMemoText(lines_);
    const std::string path = SaveFileManager::currentSaveRoot() + "memo.txt";
    // The writer takes a signed 32-bit size. 0x80000000 is one above its largest value,
    // 2147483647, so such a text is refused before the cast.
    if (text.size() >= 0x80000000u)
        return false;
    return File::writeFileChecked(path, text.data(), static_cast<std::int32_t>(text.size()));
}
