/*
 * Splits INI text into lines and rebuilds it with one key set or removed, copying the other lines
 * byte for byte. A line walker yields each line with and without its ending, two parsers recognize
 * headers and key lines, and a flag updated at each header tells whether the wanted section is
 * open. Setting a key takes two passes, one to learn whether the key exists and one to build the
 * output. The file-level calls run these edits on text the caller has already read and pass the
 * result to the limited writer.
 */
#include "update/records/IniRecordEdit.h"

#include "update/records/LimitedFileIo.h"
#include "update/text/CommaList.h"

#include "resources/catalog/CatalogText.h"

namespace OnlineUpdate {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line of the text: its content and the same with its ending.
struct IniTextLine {
    // Both views start at the same byte of the walked text, which must outlive them. For "a=1"
    // with CR LF, `content` is "a=1" and ending() is the CR LF.
    std::string_view content;
    std::string_view whole;

    std::string_view ending() const { return whole.substr(content.size()); }
};

// The lines of a text in order; a text ending in LF has no empty last line.
class IniTextLines {
public:
    explicit IniTextLines(std::string_view text) : text_(text) {}

    bool next(IniTextLine& line)
    {
        if (position_ >= text_.size())
            return false;
        const std::size_t feed = text_.find('\n', position_);
        const std::size_t end = feed == std::string_view::npos ? text_.size() : feed + 1;
        line.whole = text_.substr(position_, end - position_);
        line.content = line.whole;
        if (feed != std::string_view::npos)
            line.content.remove_suffix(1);
        // Runs with or without an LF, and cuts a single CR: in a line ending CR CR LF the first CR
        // stays in the content.
        if (!line.content.empty() && line.content.back() == '\r')
            line.content.remove_suffix(1);
        position_ = end;
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool isKeyLineOf(std::string_view content, std::string_view key)
{
    std::string_view found;
    return parseIniKeyLine(content, found) && equalsIgnoreAsciiCase(found, key);
}

// Whether a line of `key` stands in any occurrence of `section`.
bool hasKeyInSection(std::string_view text, std::string_view section, std::string_view key)
{
    IniTextLines lines(text);
    IniTextLine line;
    bool inSection = false;
    while (lines.next(line)) {
        std::string_view name;
        if (parseIniSectionHeader(line.content, name))
            inSection = equalsIgnoreAsciiCase(name, section);
        else if (inSection && isKeyLineOf(line.content, key))
            return true;
    }
    return false;
}

std::string keyLine(std::string_view key, std::string_view value, std::string_view ending)
{
    std::string line;
    line.reserve(key.size() + value.size() + ending.size() + 1);
    line.append(key).append("=").append(value).append(ending);
    return line;
}

bool endsWithLineFeed(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

}  // namespace

bool parseIniSectionHeader(std::string_view line, std::string_view& name)
{
    name = {};
    // The mark must go before the trim and the bracket test, or a header on the first line of a
    // marked file would not be recognized.
    if (line.starts_with(kUtf8ByteOrderMark))
        line.remove_prefix(kUtf8ByteOrderMark.size());
    line = trimAsciiWhitespaceView(line);
    // The shortest header is "[a]", three characters.
    if (line.size() < 3 || line.front() != '[')
        return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    const std::string_view after = trimAsciiWhitespaceView(line.substr(close + 1));
    if (!after.empty() && after.front() != ';' && after.front() != '#')
        return false;
    // `close` is the index of the first "]". For "[ Release ] ; note" it is 10, so the nine
    // characters from index 1 are taken and trimmed to "Release".
    const std::string_view inside = trimAsciiWhitespaceView(line.substr(1, close - 1));
    if (inside.empty())
        return false;
    name = inside;
    return true;
}

bool parseIniKeyLine(std::string_view line, std::string_view& key)
{
    key = {};
    line = trimAsciiWhitespaceView(line);
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
        return false;
    // The first separator of either kind wins: "a:b=c" has the key "a".
    const std::size_t separator = line.find_first_of("=:");
    if (separator == std::string_view::npos)
        return false;
    const std::string_view found = trimAsciiWhitespaceView(line.substr(0, separator));
    if (found.empty())
        return false;
    key = found;
    return true;
}

std::string setIniValueText(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value)
{
    const std::string_view ending = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string newLine = keyLine(key, value, ending);
    // Learned before the output is built: if the key stands only in a later occurrence of the
    // section, adding a line at the end of the first one would duplicate it.
    const bool keyPresent = hasKeyInSection(text, section, key);
    std::string out;
    out.reserve(text.size() + section.size() + newLine.size() + 4);
    bool inSection = false;
    bool sectionSeen = false;
    bool written = false;
    IniTextLines lines(text);
    IniTextLine line;
    while (lines.next(line)) {
        std::string_view name;
        if (parseIniSectionHeader(line.content, name)) {
            // `inSection` still describes the section being left here, so this must run before it
            // is updated for the new header. `written` keeps a second occurrence of the section
            // from getting the line again.
            if (inSection && !keyPresent && !written) {
                out += newLine;
                written = true;
            }
            inSection = equalsIgnoreAsciiCase(name, section);
            sectionSeen = sectionSeen || inSection;
            out += line.whole;
        } else if (inSection && isKeyLineOf(line.content, key)) {
            // The whole line is rebuilt, so the key takes the caller's spelling and text after the
            // old value goes. A last line without an LF stays without one.
            out += keyLine(key, value, line.ending());
            written = true;
        } else {
            out += line.whole;
        }
    }
    if (written)
        return out;
    if (sectionSeen) {
        // The section is the last one and lacks the key.
        if (!out.empty() && !endsWithLineFeed(out))
            out += ending;
        out += newLine;
        return out;
    }
    // The first ending closes an unfinished last line and the second makes the blank line: "a=1"
    // without an LF gets two endings before the header, "a=1" with one gets a single ending more.
    // Empty text starts directly with the header.
    if (!out.empty()) {
        if (!endsWithLineFeed(out))
            out += ending;
        out += ending;
    }
    out.append("[").append(section).append("]").append(ending).append(newLine);
    return out;
}

std::string removeIniKeyText(std::string_view text, std::string_view section, std::string_view key)
{
    std::string out;
    out.reserve(text.size());
    bool inSection = false;
    IniTextLines lines(text);
    IniTextLine line;
    while (lines.next(line)) {
        std::string_view name;
        if (parseIniSectionHeader(line.content, name))
            inSection = equalsIgnoreAsciiCase(name, section);
        else if (inSection && isKeyLineOf(line.content, key))
            continue;
        // Headers are copied as well, so a section whose last key is removed keeps its header.
        out += line.whole;
    }
    return out;
}

// The new content is built from `current` alone, so it has to be the file's latest text or changes
// made since that read are lost.
bool setIniValue(const std::filesystem::path& path, std::string_view current, std::uint64_t limit,
                 std::string_view section, std::string_view key, std::string_view value)
{
    return writeWholeFileLimited(path, setIniValueText(current, section, key, value), limit);
}

bool removeIniKey(const std::filesystem::path& path, std::string_view current, std::uint64_t limit,
                  std::string_view section, std::string_view key)
{
    return writeWholeFileLimited(path, removeIniKeyText(current, section, key), limit);
}

}  // namespace OnlineUpdate
