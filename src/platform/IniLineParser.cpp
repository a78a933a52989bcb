#include "platform/IniLineParser.h"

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

// Position of the first of `stops` in [from, ...), skipping every ";" that is
// not an inline comment (one preceded by whitespace within the piece that
// starts at `from`). Returns a pointer to the stop byte, to the comment ";",
// or to the terminating NUL.
char* scanPiece(char* from, const char* stops)
{
    char* p = from;
    for (;;) {
        p += std::strcspn(p, stops);
        if (*p != ';' || (p > from && isIniSpace(p[-1])))
            return p;
        ++p;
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
    IniHandler handler;
    void* user;
    char section[iniMaxSectionName + 1] = {};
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
    char* stop = scanPiece(name, "];");
    if (*stop != ']') {
        state.markBad();
        return;
    }
    std::size_t length = static_cast<std::size_t>(stop - name);
    if (length > iniMaxSectionName)
        length = iniMaxSectionName;
    std::memcpy(state.section, name, length);
    state.section[length] = '\0';
}

// `start` points at the first non-blank byte of a trimmed line ending at `end`.
void parseKeyValue(ParseState& state, char* start, char* end)
{
    char* separator = scanPiece(start, "=:;");
    if (*separator != '=' && *separator != ':') {
        state.markBad();
        return;
    }
    *separator = '\0';
    trimTrailingSpace(start, separator);

    char* value = separator + 1;
    char* valueEnd = cutInlineComment(value, end);
    *valueEnd = '\0';
    value = skipSpace(value);
    trimTrailingSpace(value, valueEnd);

    if (state.handler(state.user, state.section, start, value) == 0)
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

}  // namespace

int iniParseStream(IniLineReader reader, void* stream, IniHandler handler, void* user)
{
    LineBuffer buffer;
    if (!buffer.data())
        return iniOutOfMemory;

    ParseState state{handler, user};
    while (reader(buffer.data(), buffer.capacity(), stream)) {
        std::size_t length = std::strlen(buffer.data());

        // A line that filled the buffer without its line end did not fit:
        // grow and let the reader append the rest, up to the cap.
        while (buffer.capacity() < iniMaxLineBuffer && length == static_cast<std::size_t>(buffer.capacity() - 1) &&
               !isLineEnd(buffer.data()[length - 1])) {
            if (!buffer.grow())
                return iniOutOfMemory;
            char* tail = buffer.data() + length;
            if (!reader(tail, buffer.capacity() - static_cast<int>(length), stream))
                break;
            length += std::strlen(tail);
        }

        // Saturate rather than overflow on absurdly long texts.
        if (state.lineNumber < INT_MAX)
            ++state.lineNumber;
        parseLine(state, buffer.data(), length);
    }
    return state.error;
}

int iniParseString(const char* text, IniHandler handler, void* user)
{
    IniStringStream stream;
    if (text) {
        stream.next = text;
        stream.left = std::strlen(text);
    }
    return iniParseStream(iniReadStringLine, &stream, handler, user);
}

char* iniReadStringLine(char* buffer, int capacity, void* stream)
{
    auto* context = static_cast<IniStringStream*>(stream);
    if (context->left == 0 || capacity < 2)
        return nullptr;

    std::size_t room = static_cast<std::size_t>(capacity - 1);
    if (room > context->left)
        room = context->left;

    // The line ends after the first LF or CR within reach.
    const char* from = context->next;
    std::size_t length = room;
    if (const void* lf = std::memchr(from, '\n', room))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1;
    if (const void* cr = std::memchr(from, '\r', length))
        length = static_cast<std::size_t>(static_cast<const char*>(cr) - from) + 1;

    std::memcpy(buffer, from, length);
    buffer[length] = '\0';
    context->next += length;
    context->left -= length;
    return buffer;
}
