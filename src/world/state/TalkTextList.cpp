#include "world/state/TalkTextList.h"

#include "platform/files/reading/FirstExistingRead.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes a run of at least one ASCII digit from the front of `rest`.
bool takeDigits(std::string_view& rest, std::string_view& digits)
{
    std::size_t length = 0;
    while (length < rest.size() && isDigit(rest[length]))
        ++length;
    if (length == 0)
        return false;
    digits = rest.substr(0, length);
    rest.remove_prefix(length);
    return true;
}

bool takeChar(std::string_view& rest, char expected)
{
    if (rest.empty() || rest.front() != expected)
        return false;
    rest.remove_prefix(1);
    return true;
}

// One line, its line end already removed, matched as a whole against
// "[digits,digits]text" by hand: a regular expression engine can exhaust the
// stack on long pack lines. The text may hold anything but a CR, which the
// table's line rule never lets through.
bool parseLine(std::string_view line, TalkTextList::Entry& entry)
{
    std::string_view rest = line;
    std::string_view first;
    std::string_view second;
    if (!takeChar(rest, '[') || !takeDigits(rest, first) || !takeChar(rest, ',') || !takeDigits(rest, second) ||
        !takeChar(rest, ']'))
        return false;
    if (rest.find('\r') != std::string_view::npos)
        return false;
    if (!parseInteger(first, entry.id) || !parseInteger(second, entry.second))
        return false;
    entry.text.assign(rest);
    return true;
}

}  // namespace

void TalkTextList::load(std::string_view path)
{
    entries_.clear();
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!path.empty()) {
        // As a whole-resource read: one leading separator is dropped.
        if (path.size() > 1 && (path.front() == '/' || path.front() == '\\'))
            path.remove_prefix(1);
        if (!File::readFileWithLimit(path, buffer, size, kReadLimit))
            return;
    } else {
        const bool found = File::readFirstExistingWithLimit(
            {kDefaultPath, kLegacyPath}, kReadLimit, [&](const std::string& readPath, FileBuffer& read, int32_t readSize) {
                if (readPath == kLegacyPath)
                    logMessage("TalkTextList: using legacy table %s", readPath.c_str());
                buffer = std::move(read);
                size = readSize;
                return true;
            });
        if (!found)
            return;
    }
    if (size < 1)
        return;
    loadFromBytes(std::string_view(buffer.get(), static_cast<std::size_t>(size)));
}

void TalkTextList::loadFromBytes(std::string_view bytes)
{
    entries_.clear();
    // Lines are walked in place rather than split into a list first, so a
    // table of many empty lines costs no memory per line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find('\n', start);
        std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        Entry entry;
        if (parseLine(line, entry))
            entries_.push_back(std::move(entry));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

const std::string& TalkTextList::findText(std::int32_t id) const
{
    static const std::string empty;
    for (const Entry& entry : entries_) {
        if (entry.id == id)
            return entry.text;
        if (entry.id > id)
            break;
    }
    return empty;
}
