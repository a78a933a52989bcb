// Replays a harness over files without fuzzing: the program that holds every
// harness in the normal build, where the test command runs each over its
// seed corpus and regression files so that a fixed fault stays fixed. Built
// with the project's own compiler and sanitizers; the fuzz build gives every
// harness a program of its own with libFuzzer's main instead.
//
//   fuzz_replay <name> [-dict=FILE] <file or folder>...
//
// Folders are read one level deep, in name order; a missing folder is
// skipped. Replaying no file at all fails, so that a harness whose corpus went
// missing does not pass unnoticed.
//
// With -dict the harness first reads its dictionary by libFuzzer's rules, as
// tools/setup/fuzz.sh hands it over: libFuzzer refuses to start on a line it
// cannot read, so such a line fails the replay too.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReplayHarnesses.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputFiles(const fs::path& argument)
{
    std::error_code error;
    if (fs::is_regular_file(argument, error))
        return {argument};
    std::vector<fs::path> files;
    if (!fs::is_directory(argument, error))
        return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One entry line, `"value"` or `name="value"`: between the first and the
// last quote only printable ASCII and white space, and no escapes but \\,
// \" and \xAB. Quotes with nothing between them are refused as well.
bool dictionaryEntry(std::string_view line)
{
    std::size_t left = 0;
    std::size_t right = line.size() - 1;
    while (left < right && std::isspace(static_cast<unsigned char>(line[left])))
        ++left;
    while (right > left && std::isspace(static_cast<unsigned char>(line[right])))
        --right;
    if (right - left < 2 || line[right] != '"')
        return false;
    --right;
    while (left < right && line[left] != '"')
        ++left;
    if (left >= right)
        return false;
    for (std::size_t at = left + 1; at <= right; ++at) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c > 0x7F || (!std::isprint(c) && !std::isspace(c)))
            return false;
        if (c != '\\')
            continue;
        if (at + 1 <= right && (line[at + 1] == '\\' || line[at + 1] == '"')) {
            ++at;
            continue;
        }
        if (at + 3 <= right && line[at + 1] == 'x' && hexDigit(line[at + 2]) >= 0 && hexDigit(line[at + 3]) >= 0) {
            at += 3;
            continue;
        }
        return false;
    }
    return true;
}

// Reads the dictionary; false, naming the line, where libFuzzer would not start.
bool readDictionary(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) {
        std::fprintf(stderr, "dictionary %s: missing or empty\n", file.c_str());
        return false;
    }
    std::istringstream lines(text.str());
    std::string line;
    int number = 0;
    std::size_t entries = 0;
    while (std::getline(lines, line, '\n')) {
        ++number;
        const auto first = std::find_if_not(line.begin(), line.end(),
                                            [](unsigned char c) { return std::isspace(c) != 0; });
        if (first == line.end() || *first == '#')
            continue;
        if (!dictionaryEntry(line)) {
            std::fprintf(stderr, "dictionary %s: line %d is not an entry libFuzzer reads: %s\n", file.c_str(),
                         number, line.c_str());
            return false;
        }
        ++entries;
    }
    if (entries == 0) {
        std::fprintf(stderr, "dictionary %s: no entries\n", file.c_str());
        return false;
    }
    std::printf("dictionary: %zu entries\n", entries);
    return true;
}

bool replay(const ReplayHarness& harness, const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    // A heap copy of exactly the file's size (as the fuzzer passes it), so
    // that a read past the end is seen by the address sanitizer.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    harness.entry(exact.get(), bytes.size());
    return true;
}

const ReplayHarness* findHarness(std::string_view name)
{
    for (const ReplayHarness& harness : replayHarnesses())
        if (harness.name == name)
            return &harness;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const ReplayHarness* harness = argc > 1 ? findHarness(argv[1]) : nullptr;
    if (!harness) {
        std::fprintf(stderr, "usage: fuzz_replay <harness> [-dict=FILE] <file or folder>...\nharnesses:");
        for (const ReplayHarness& known : replayHarnesses())
            std::fprintf(stderr, " %.*s", static_cast<int>(known.name.size()), known.name.data());
        std::fputs("\n", stderr);
        return 2;
    }
    constexpr std::string_view kDictionaryFlag = "-dict=";
    std::size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kDictionaryFlag.size()) == kDictionaryFlag) {
            if (!readDictionary(fs::path(argument.substr(kDictionaryFlag.size()))))
                return 1;
            continue;
        }
        for (const fs::path& file : inputFiles(argv[i])) {
            if (!replay(*harness, file))
                return 1;
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    if (replayed == 0) {
        std::fputs("no input to replay\n", stderr);
        return 1;
    }
    return 0;
}
