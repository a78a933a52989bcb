// The record edits of an installed pack's manifest: setting or removing one
// key in any text. Apart from the key's own lines (and, where the section
// was missing, a blank line and its header at the end), every line comes
// out byte for byte and in order, the last one at most gaining a line
// ending; every line of the key reads key=value; setting the same value
// again changes nothing.
//
// Input: section, key, value and text, separated by byte 0x1f. Sections and
// keys are what the update writes: printable, without blanks or any of
// "=:[];#"; values hold no line break.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "update/records/IniRecordEdit.h"

#include "resources/catalog/CatalogText.h"

#include <string>
#include <vector>

namespace {

struct Line {
    std::string whole;
    bool isKeyLine = false;  // a line of the key inside the section
};

std::vector<Line> linesOf(std::string_view text, std::string_view section, std::string_view key, bool& sectionSeen)
{
    std::vector<Line> lines;
    bool inSection = false;
    sectionSeen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        std::string_view content = text.substr(at, end - at);
        if (feed != std::string_view::npos)
            content.remove_suffix(1);
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        std::string_view name;
        std::string_view found;
        bool isKeyLine = false;
        if (OnlineUpdate::parseIniSectionHeader(content, name)) {
            inSection = equalsIgnoreAsciiCase(name, section);
            sectionSeen = sectionSeen || inSection;
        } else {
            isKeyLine = inSection && OnlineUpdate::parseIniKeyLine(content, found) && equalsIgnoreAsciiCase(found, key);
        }
        lines.push_back({std::string(text.substr(at, end - at)), isKeyLine});
        at = end;
    }
    return lines;
}

std::vector<std::string> otherLines(const std::vector<Line>& lines)
{
    std::vector<std::string> kept;
    for (const Line& line : lines) {
        if (!line.isKeyLine)
            kept.push_back(line.whole);
    }
    return kept;
}

bool isWrittenName(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || std::string_view("=:[];#").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\x1f", 4);
    if (pieces.size() != 4 || !isWrittenName(pieces[0]) || !isWrittenName(pieces[1]) ||
        pieces[2].find_first_of("\r\n") != std::string_view::npos)
        return -1;
    const std::string_view section = pieces[0];
    const std::string_view key = pieces[1];
    const std::string_view value = pieces[2];
    const std::string_view text = pieces[3];
    const std::string ending = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

    bool sectionSeen = false;
    const std::vector<std::string> before = otherLines(linesOf(text, section, key, sectionSeen));

    const std::string set = OnlineUpdate::setIniValueText(text, section, key, value);
    bool seenAfter = false;
    const std::vector<Line> setLines = linesOf(set, section, key, seenAfter);
    FUZZ_REQUIRE(seenAfter);
    bool keyWritten = false;
    for (const Line& line : setLines) {
        if (!line.isKeyLine)
            continue;
        keyWritten = true;
        const std::string expected = std::string(key) + "=" + std::string(value);
        FUZZ_REQUIRE(line.whole.starts_with(expected));
        const std::string_view rest = std::string_view(line.whole).substr(expected.size());
        FUZZ_REQUIRE(rest.empty() || rest == "\n" || rest == "\r\n" || rest == "\r");
    }
    FUZZ_REQUIRE(keyWritten);
    std::vector<std::string> after = otherLines(setLines);
    if (!sectionSeen) {
        FUZZ_REQUIRE(!after.empty() && after.back() == "[" + std::string(section) + "]" + ending);
        after.pop_back();
        if (!text.empty()) {
            FUZZ_REQUIRE(!after.empty() && after.back() == ending);
            after.pop_back();
        }
    }
    FUZZ_REQUIRE(after.size() == before.size());
    for (std::size_t index = 0; index < before.size(); ++index) {
        const bool last = index + 1 == before.size();
        FUZZ_REQUIRE(after[index] == before[index] ||
                     (last && !before[index].ends_with('\n') && after[index] == before[index] + ending));
    }
    FUZZ_REQUIRE(OnlineUpdate::setIniValueText(set, section, key, value) == set);

    const std::string removed = OnlineUpdate::removeIniKeyText(text, section, key);
    bool seenRemoved = false;
    const std::vector<Line> removedLines = linesOf(removed, section, key, seenRemoved);
    FUZZ_REQUIRE(seenRemoved == sectionSeen);
    FUZZ_REQUIRE(otherLines(removedLines).size() == removedLines.size());
    FUZZ_REQUIRE(otherLines(removedLines) == before);
    return 0;
}
