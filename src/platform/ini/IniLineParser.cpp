#include "IniLineParser.h"

#include "IniByteSearch.h"
#include "IniSectionBuilder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int initialLineBuffer = 200;

// The POSIX "C" isspace set; bytes of 0x80 and above are never blank, so the
// result does not depend on the process locale.
bool isIniSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Owns the one growable line buffer of a parse.
class LineBuffer {
public:
    LineBuffer() : data_(static_cast<char*>(std::malloc(initialLineBuffer))), capacity_(initialLineBuffer) {}
    ~LineBuffer() { std::free(data_); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    char* data() const { return data_; }
    int capacity() const { return capacity_; }

    // Doubles the capacity up to the cap, keeping the content. On failure the
    // buffer is released and false returned.
    bool grow()
    {
        const int wanted = capacity_ > iniMaxLineBuffer / 2 ? iniMaxLineBuffer : capacity_ * 2;
        char* grown = static_cast<char*>(std::realloc(data_, static_cast<std::size_t>(wanted)));
        if (!grown) {
            std::free(data_);
            data_ = nullptr;
            return false;
        }
        data_ = grown;
        capacity_ = wanted;
        return true;
    }

private:
    char* data_;
    int capacity_;
};

// Position of the first `stopA` or `stopB` at or after `from`, skipping every
// ";" that is not an inline comment (one preceded by whitespace within the
// piece that starts at `from`). Returns a pointer to the stop byte, to the
// comment ";", or to the terminating NUL. Keys and section names are short,
// so a plain loop beats a library search here.
char* scanPiece(char* from, char stopA, char stopB)
{
    for (char* p = from;; ++p) {
        const char c = *p;
        if (c == stopA || c == stopB || c == '\0')
            return p;
        if (c == ';' && p > from && isIniSpace(p[-1]))
            return p;
    }
}

// Cuts [from, end) at its first inline comment.
char* cutInlineComment(char* from, char* end)
{
    char* p = from;
    while (p < end) {
        char* semicolon = static_cast<char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)));
        if (!semicolon)
            break;
        if (semicolon > from && isIniSpace(semicolon[-1]))
            return semicolon;
        p = semicolon + 1;
    }
    return end;
}

char* skipSpace(char* p)
{
    while (isIniSpace(*p))
        ++p;
    return p;
}

char* trimTrailingSpace(char* from, char* end)
{
    while (end > from && isIniSpace(end[-1]))
        --end;
    *end = '\0';
    return end;
}

// State that lives for one parse.
struct ParseState {
    // One of the two is set.
    IniHandler handler;
    IniSizedHandler sizedHandler;
    void* user;
    char section[iniMaxSectionName + 1] = {};
    std::size_t sectionLength = 0;
    int lineNumber = 0;
    int error = 0;

    void markBad()
    {
        if (error == 0)
            error = lineNumber;
    }
};

// `start` points at the "[" of a trimmed line.
void parseSectionHeader(ParseState& state, char* start)
{
    char* name = start + 1;
    char* stop = scanPiece(name, ']', ']');
    if (*stop != ']') {
        state.markBad();
        return;
    }
    std::size_t length = static_cast<std::size_t>(stop - name);
    if (length > iniMaxSectionName)
        length = iniMaxSectionName;
    std::memcpy(state.section, name, length);
    state.section[length] = '\0';
    state.sectionLength = length;
}

// `start` points at the first non-blank byte of a trimmed line ending at `end`.
void parseKeyValue(ParseState& state, char* start, char* end)
{
    char* separator = scanPiece(start, '=', ':');
    if (*separator != '=' && *separator != ':') {
        state.markBad();
        return;
    }
    *separator = '\0';
    char* keyEnd = trimTrailingSpace(start, separator);

    char* value = separator + 1;
    char* valueEnd = cutInlineComment(value, end);
    *valueEnd = '\0';
    value = skipSpace(value);
    valueEnd = trimTrailingSpace(value, valueEnd);

    const int accepted =
        state.sizedHandler
            ? state.sizedHandler(state.user, std::string_view(state.section, state.sectionLength),
                                 std::string_view(start, static_cast<std::size_t>(keyEnd - start)),
                                 std::string_view(value, static_cast<std::size_t>(valueEnd - value)))
            : state.handler(state.user, state.section, start, value);
    if (accepted == 0)
        state.markBad();
}

void parseLine(ParseState& state, char* line, std::size_t length)
{
    char* start = line;
    if (state.lineNumber == 1 && length >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        start += 3;

    char* end = trimTrailingSpace(start, line + length);
    start = skipSpace(start);

    switch (*start) {
    case '\0':
    case ';':
    case '#':
        return;
    case '/':
        if (start[1] == '/')
            return;
        break;
    case '[':
        parseSectionHeader(state, start);
        return;
    default:
        break;
    }
    parseKeyValue(state, start, end);
}

// Copies the next line of `stream` into `buffer` (see iniReadStringLine) and
// returns its length, or -1 when nothing is left.
long readStringLine(char* buffer, int capacity, IniStringStream& stream)
{
    if (stream.left == 0 || capacity < 2)
        return -1;

    std::size_t room = static_cast<std::size_t>(capacity - 1);
    if (room > stream.left)
        room = stream.left;

    // The line ends after the first LF or CR within reach.
    const char* from = stream.next;
    std::size_t length = room;
    if (const void* lf = std::memchr(from, '\n', room))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1;
    if (const void* cr = std::memchr(from, '\r', length))
        length = static_cast<std::size_t>(static_cast<const char*>(cr) - from) + 1;

    std::memcpy(buffer, from, length);
    buffer[length] = '\0';
    stream.next += length;
    stream.left -= length;
    return static_cast<long>(length);
}

// Where the next occurrence of one byte lies in a text read front to back.
// Each search runs to the end of the known text and is remembered, so a text
// is searched once in all rather than once per line.
class NextByte {
public:
    explicit NextByte(char byte) : byte_(byte) {}

    // First occurrence at or after `from` (which never moves back) and
    // before `end`, or null.
    const char* find(const char* from, const char* end)
    {
        if (found_ && found_ >= from)
            return found_;
        if (!found_ && searchedTo_ >= end)
            return nullptr;
        const char* start = found_ || searchedTo_ < from ? from : searchedTo_;
        found_ = static_cast<const char*>(std::memchr(start, byte_, static_cast<std::size_t>(end - start)));
        searchedTo_ = end;
        return found_;
    }

private:
    char byte_;
    const char* found_ = nullptr;
    const char* searchedTo_ = nullptr;
};

// The line reader behind iniParseString and iniParseBytes: the same lines as
// iniReadStringLine, found with remembered searches.
class TextLineReader {
public:
    TextLineReader(const char* text, std::size_t known) : next_(text), end_(text ? text + known : nullptr) {}

    std::size_t knownLeft() const { return static_cast<std::size_t>(end_ - next_); }
    const char* knownEnd() const { return end_; }
    void extend(std::size_t bytes) { end_ += bytes; }

    // As readStringLine.
    long read(char* buffer, int capacity)
    {
        if (next_ == end_ || capacity < 2)
            return -1;
        std::size_t length = std::min(static_cast<std::size_t>(capacity - 1), knownLeft());
        const char* lf = nextLf_.find(next_, end_);
        const char* cr = nextCr_.find(next_, end_);
        const char* lineEnd = !lf ? cr : !cr ? lf : std::min(lf, cr);
        if (lineEnd && static_cast<std::size_t>(lineEnd - next_) < length)
            length = static_cast<std::size_t>(lineEnd - next_) + 1;

        std::memcpy(buffer, next_, length);
        buffer[length] = '\0';
        next_ += length;
        return static_cast<long>(length);
    }

private:
    const char* next_;
    const char* end_;
    NextByte nextLf_{'\n'};
    NextByte nextCr_{'\r'};
};

// The parse loop. `readLine`(buffer, capacity) fills the buffer like an
// IniLineReader and returns the length of what it added, or -1 at the end;
// passing lengths along saves measuring every line again.
template <class ReadLine>
int parseLines(ReadLine readLine, IniHandler handler, IniSizedHandler sizedHandler, void* user)
{
    LineBuffer buffer;
    if (!buffer.data())
        return iniOutOfMemory;

    ParseState state{handler, sizedHandler, user};
    for (;;) {
        const long read = readLine(buffer.data(), buffer.capacity());
        if (read < 0)
            break;
        std::size_t length = static_cast<std::size_t>(read);

        // A line that filled the buffer without its line end did not fit:
        // grow and let the reader append the rest, up to the cap.
        while (buffer.capacity() < iniMaxLineBuffer && length == static_cast<std::size_t>(buffer.capacity() - 1) &&
               !isLineEnd(buffer.data()[length - 1])) {
            if (!buffer.grow())
                return iniOutOfMemory;
            const long added = readLine(buffer.data() + length, buffer.capacity() - static_cast<int>(length));
            if (added < 0)
                break;
            length += static_cast<std::size_t>(added);
        }

        // Saturate rather than overflow on absurdly long texts.
        if (state.lineNumber < INT_MAX)
            ++state.lineNumber;
        parseLine(state, buffer.data(), length);
    }
    return state.error;
}

}  // namespace

int iniParseStream(IniLineReader reader, void* stream, IniHandler handler, void* user)
{
    return parseLines(
        [reader, stream](char* buffer, int capacity) -> long {
            if (!reader(buffer, capacity, stream))
                return -1;
            return static_cast<long>(std::strlen(buffer));
        },
        handler, nullptr, user);
}

namespace {

int parseText(const char* text, IniHandler handler, IniSizedHandler sizedHandler, void* user)
{
    // The text's end is found a window at a time, just ahead of the reader,
    // so that a large text is not swept once for its length and again for
    // its lines.
    constexpr std::size_t window = 64 * 1024;
    TextLineReader reader(text, 0);
    bool endFound = !text;
    return parseLines(
        [&reader, &endFound](char* buffer, int capacity) {
            const std::size_t wanted = static_cast<std::size_t>(capacity);
            while (!endFound && reader.knownLeft() < wanted) {
                const std::size_t found = strnlen(reader.knownEnd(), window);
                reader.extend(found);
                endFound = found < window;
            }
            return reader.read(buffer, capacity);
        },
        handler, sizedHandler, user);
}

// The sized handler's parse of a NUL-terminated text, reading each line
// where it lies instead of copying it into a line buffer first: the same
// steps as parseLine, bounded by end pointers instead of the NULs that
// parseLine writes. The text holds no NUL before its end, so the two agree.
const char* viewTrimEnd(const char* from, const char* end)
{
    while (end > from && isIniSpace(end[-1]))
        --end;
    return end;
}

const char* viewSkipSpace(const char* p, const char* end)
{
    while (p < end && isIniSpace(*p))
        ++p;
    return p;
}

// As scanPiece, with `end` in the place of the NUL; the text can be read
// up to `readable`.
const char* viewScanPiece(const char* from, const char* end, const char* readable, char stopA, char stopB)
{
    return ini_byte_search::findFirstOfThree(from, end, readable, stopA, stopB, ';', [from](const char* p) {
        return *p != ';' || (p > from && isIniSpace(p[-1]));
    });
}

const char* viewCutInlineComment(const char* from, const char* end, const char* readable)
{
    return ini_byte_search::findFirstOfThree(from, end, readable, ';', ';', ';', [from](const char* p) {
        return p > from && isIniSpace(p[-1]);
    });
}

// Inlined into each text reader's loop: it runs once per line. The text
// can be read up to `readable`, past the line's end. `takePair`(section,
// key, value) receives the pairs, as a sized handler does.
template <class TakePair>
[[gnu::always_inline]] inline void parseLineView(ParseState& state, const char* line, std::size_t length,
                                                 const char* readable, TakePair& takePair)
{
    const char* start = line;
    if (state.lineNumber == 1 && length >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        start += 3;

    const char* end = viewTrimEnd(start, line + length);
    start = viewSkipSpace(start, end);
    if (start == end)
        return;
    switch (*start) {
    case ';':
    case '#':
        return;
    case '/':
        if (end - start >= 2 && start[1] == '/')
            return;
        break;
    case '[': {
        const char* name = start + 1;
        const char* stop = viewScanPiece(name, end, readable, ']', ']');
        if (stop == end || *stop != ']') {
            state.markBad();
            return;
        }
        std::size_t nameLength = static_cast<std::size_t>(stop - name);
        if (nameLength > iniMaxSectionName)
            nameLength = iniMaxSectionName;
        std::memcpy(state.section, name, nameLength);
        state.section[nameLength] = '\0';
        state.sectionLength = nameLength;
        return;
    }
    default:
        break;
    }
    const char* separator = viewScanPiece(start, end, readable, '=', ':');
    if (separator == end || (*separator != '=' && *separator != ':')) {
        state.markBad();
        return;
    }
    const char* keyEnd = viewTrimEnd(start, separator);
    const char* value = separator + 1;
    const char* valueEnd = viewCutInlineComment(value, end, readable);
    value = viewSkipSpace(value, valueEnd);
    valueEnd = viewTrimEnd(value, valueEnd);
    const int accepted = takePair(std::string_view(state.section, state.sectionLength),
                                  std::string_view(start, static_cast<std::size_t>(keyEnd - start)),
                                  std::string_view(value, static_cast<std::size_t>(valueEnd - value)));
    if (accepted == 0)
        state.markBad();
}

// The pairs handed to a sized handler through its pointer.
struct HandlerPairs {
    IniSizedHandler handler;
    void* user;

    int operator()(std::string_view section, std::string_view key, std::string_view value) const
    {
        return handler(user, section, key, value);
    }
};

// The pairs stored by a document's builder, with no call through a pointer
// (nor the arguments' trip over the stack that such a call takes) per pair.
struct BuilderPairs {
    IniSectionBuilder& builder;

    int operator()(std::string_view section, std::string_view key, std::string_view value) const
    {
        builder.store(section, key, value);
        return 1;
    }
};

// The lines the text readers give: up to and with the first LF or CR, at
// most one byte less than the largest line buffer (a longer line goes on as
// the next one), and not past the text's end. The text is known up to
// `known` (its end when `endFound`); `moreText(known)` makes more of it
// known, moving `known` on, and returns false once the end is known. Text
// is asked for only as far as the next line end, so a text made known a
// window at a time is still in the cache when its lines are read.
template <class MoreText, class TakePair>
int parseTextViews(const char* text, const char* known, bool endFound, MoreText moreText, TakePair takePair)
{
    constexpr auto longestLine = static_cast<std::size_t>(iniMaxLineBuffer - 1);
    ParseState state{nullptr, nullptr, nullptr};
    if (!text)
        return state.error;
    const char* next = text;
    for (;;) {
        const char* searchedTo = next;
        const char* lineEnd = nullptr;
        for (;;) {
            const std::size_t room = std::min(longestLine, static_cast<std::size_t>(known - next));
            const char* const limit = next + room;
            const char* const found = ini_byte_search::findLineEnd(searchedTo, limit);
            if (found != limit) {
                lineEnd = found + 1;
                break;
            }
            if (room == longestLine || endFound) {
                lineEnd = limit;
                break;
            }
            searchedTo = limit;
            endFound = !moreText(known);
        }
        if (lineEnd == next)
            break;
        if (state.lineNumber < INT_MAX)
            ++state.lineNumber;
        parseLineView(state, next, static_cast<std::size_t>(lineEnd - next), known, takePair);
        next = lineEnd;
        // The LF of a CR LF is a blank line of its own, which holds nothing.
        if (lineEnd[-1] == '\r' && next < known && *next == '\n') {
            if (state.lineNumber < INT_MAX)
                ++state.lineNumber;
            ++next;
        }
    }
    return state.error;
}

// A NUL-terminated text, its end found a window at a time.
template <class TakePair>
int parseStringViews(const char* text, TakePair takePair)
{
    constexpr std::size_t window = 16 * 1024;
    return parseTextViews(
        text, text, false,
        [](const char*& known) {
            const std::size_t found = strnlen(known, window);
            known += found;
            return found == window;
        },
        takePair);
}

// A text of known length, which must hold no NUL.
int parseBytesViews(const char* text, std::size_t length, IniSizedHandler sizedHandler, void* user)
{
    return parseTextViews(
        text, text ? text + length : text, true, [](const char*&) { return false; },
        HandlerPairs{sizedHandler, user});
}

int parseBytes(const char* text, std::size_t length, IniHandler handler, IniSizedHandler sizedHandler, void* user)
{
    TextLineReader reader(text, text ? length : 0);
    return parseLines([&reader](char* buffer, int capacity) { return reader.read(buffer, capacity); }, handler,
                      sizedHandler, user);
}

}  // namespace

int iniParseString(const char* text, IniHandler handler, void* user)
{
    return parseText(text, handler, nullptr, user);
}

int iniParseBytes(const char* text, std::size_t length, IniHandler handler, void* user)
{
    return parseBytes(text, length, handler, nullptr, user);
}

int iniParseString(const char* text, IniSizedHandler handler, void* user)
{
    return parseStringViews(text, HandlerPairs{handler, user});
}

int iniParseString(const char* text, IniSectionBuilder& builder)
{
    return parseStringViews(text, BuilderPairs{builder});
}

int iniParseBytes(const char* text, std::size_t length, IniSizedHandler handler, void* user)
{
    // A NUL inside the bytes ends the parts of a line the line buffer's
    // parse looks at, so such texts keep that parse.
    if (text && std::memchr(text, '\0', length) != nullptr)
        return parseBytes(text, length, nullptr, handler, user);
    return parseBytesViews(text, length, handler, user);
}

namespace {

template <class TakePair>
int parseCopy(const char* bytes, std::size_t length, char* copy, TakePair takePair, bool& holdsNul)
{
    // Copied a block at a time as the lines reach it, each block checked
    // just before: the bytes come from memory once, and are still in the
    // cache when their lines are read.
    constexpr std::size_t block = 16 * 1024;
    holdsNul = false;
    if (!bytes || !copy)
        return parseTextViews(nullptr, nullptr, true, [](const char*&) { return false; }, takePair);
    const char* const copyEnd = copy + length;
    return parseTextViews(
        copy, copy, length == 0,
        [&](const char*& known) {
            const std::size_t at = static_cast<std::size_t>(known - copy);
            const std::size_t size = std::min(block, length - at);
            if (std::memchr(bytes + at, '\0', size)) {
                holdsNul = true;
                return false;
            }
            std::memcpy(copy + at, bytes + at, size);
            known += size;
            return known != copyEnd;
        },
        takePair);
}

}  // namespace

int iniParseCopy(const char* bytes, std::size_t length, char* copy, IniSizedHandler handler, void* user,
                 bool& holdsNul)
{
    return parseCopy(bytes, length, copy, HandlerPairs{handler, user}, holdsNul);
}

int iniParseCopy(const char* bytes, std::size_t length, char* copy, IniSectionBuilder& builder, bool& holdsNul)
{
    return parseCopy(bytes, length, copy, BuilderPairs{builder}, holdsNul);
}

char* iniReadStringLine(char* buffer, int capacity, void* stream)
{
    return readStringLine(buffer, capacity, *static_cast<IniStringStream*>(stream)) < 0 ? nullptr : buffer;
}
