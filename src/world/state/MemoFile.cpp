// The memo file: writing memo.txt and reading memo.txt or memo.ini strictly.
#include "Memo.h"
#include "StateFile.h"

#include "platform/ini/INIReader.h"

namespace {

constexpr std::string_view section = "Memo";

// An optional sign and decimal digits, nothing else, from 0 to 4096.
bool parseCount(std::string_view text, std::size_t& count)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        if (value <= Memo::maxLines)
            value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value > Memo::maxLines || (negative && value != 0))
        return false;
    count = value;
    return true;
}

}  // namespace

std::string Memo::formatMemoText(const std::deque<std::string>& lines)
{
    // The cap matches the one in parseCount. With a larger Count, parseStrict would refuse the
    // whole file on reading it back.
    const std::size_t count = std::min(lines.size(), maxLines);
    std::string text = "[Memo]\r\nCount=" + std::to_string(count) + "\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = lines[i];
        // A line never breaks the file: no line ends, no end of text inside.
        for (char& c : line) {
            if (c == '\0' || c == '\r' || c == '\n')
                c = ' ';
        }
        text += std::to_string(i) + "=" + line + "\r\n";
    }
    return text;
}

bool Memo::parseStrict(std::string_view text, std::deque<std::string>& lines)
{
    // The parser takes a C string, which ends at the first NUL, so such a text is refused here
    // instead of being read only in part.
    if (text.empty() || hasNulByte(text))
        return false;
    const std::string owned(text);
    const INIReader document = INIReader::fromText(owned.c_str());
    if (document.parseError() != 0)
        return false;
    std::size_t count = 0;
    if (!parseCount(document.getString(section, "Count", ""), count))
        return false;
    // Lines are gathered apart and moved over at the end, so a refused text leaves `lines` as it
    // was.
    std::deque<std::string> read;
    for (std::size_t i = 0; i < count; ++i)
        read.push_back(document.getString(section, std::to_string(i), ""));
    lines = std::move(read);
    return true;
}

std::int32_t Memo::classifyText(std::string_view text, std::deque<std::string>& lines)
{
    lines.clear();
    if (parseStrict(text, lines))
        return 0;
    lines.clear();
    if (text.empty() || hasNulByte(text))
        return 2;
    const std::string owned(text);
    const INIReader document = INIReader::fromText(owned.c_str());
    // A second parse separates the two failures: a text that parses but has no [Memo] gives 1,
    // while a [Memo] with a missing or bad Count gives 2.
    return document.parseError() == 0 && !document.hasSection(section) ? 1 : 2;
}

bool Memo::readMemoFile(std::string_view folder, std::string_view name, MemoReadResult& result)
{
    result.found = false;
    result.status = 2;
    result.lines.clear();
    std::string text;
    // The two parts are joined as they are, so `folder` must bring its own trailing separator.
    switch (readStateFile(std::string(folder) + std::string(name), stateFileLimit, text)) {
    case StateFileRead::Missing:
        return true;
    case StateFileRead::Failed:
        result.found = true;
        return false;
    case StateFileRead::Read:
        break;
    }
    result.found = true;
    // An empty file keeps status 2 from above and still returns true, because it could be read.
    if (!text.empty())
        result.status = classifyText(text, result.lines);
    return true;
}
