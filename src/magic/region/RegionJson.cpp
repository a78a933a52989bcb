#include "RegionJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace RegionJson {

namespace {

[[noreturn]] void fail(const char* message)
{
    throw std::runtime_error(message);
}

// The six white space bytes of the C locale, tested on the byte's unsigned
// value so that bytes from 0x80 are plain data.
bool isWhiteSpaceByte(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isHexDigit(char byte)
{
    return isDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

bool atEnd(const ReaderState& state)
{
    return state.position >= state.text.size();
}

char peek(const ReaderState& state)
{
    return state.text[state.position];
}

// Digits from `at`; returns the position after them.
std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The length of the number grammar's match at the start of `text`, or 0.
std::size_t matchNumber(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (at >= text.size() || !isDigit(text[at]))
        return 0;
    // A leading zero ends the integer part; what follows is the caller's.
    at = text[at] == '0' ? at + 1 : skipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        const std::size_t digits = skipDigits(text, at + 1);
        if (digits == at + 1)
            return 0;
        at = digits;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t digits = skipDigits(text, exponent);
        if (digits == exponent)
            return 0;
        at = digits;
    }
    return at;
}

// Whether a matched number whose value lies outside the double range is
// tiny (it reads as zero, as the C library gives) rather than huge: the
// decimal magnitude of its first significant digit plus its exponent.
bool isUnderflow(std::string_view number)
{
    const std::size_t at = number.front() == '-' ? 1 : 0;
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(at, exponentAt == std::string_view::npos ? number.npos : exponentAt - at);
    std::int64_t magnitude = 0;  // the value is about 10^(magnitude - 1)
    bool inFraction = false;
    bool found = false;
    for (const char byte : mantissa) {
        if (byte == '.') {
            inFraction = true;
        } else if (!found && byte == '0') {
            magnitude -= inFraction ? 1 : 0;
        } else if (inFraction) {
            break;
        } else {
            found = true;
            ++magnitude;
        }
    }
    std::int64_t exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::size_t digit = exponentAt + 1;
        const bool negative = number[digit] == '-';
        if (number[digit] == '+' || number[digit] == '-')
            ++digit;
        for (; digit < number.size() && exponent < 100'000'000; ++digit)
            exponent = exponent * 10 + (number[digit] - '0');
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent <= 0;
}

double convertNumber(std::string_view number)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range && isUnderflow(number))
        return number.front() == '-' ? -0.0 : 0.0;
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        fail("invalid json number");
    return value;
}

void parseNumber(Value& out, ReaderState& state)
{
    const std::string_view rest = state.text.substr(state.position);
    const std::size_t length = matchNumber(rest);
    if (length == 0)
        fail("invalid json number");
    out.kind = Value::Kind::Number;
    out.number = convertNumber(rest.substr(0, length));
    state.position += length;
}

void parseLiteral(Value& out, ReaderState& state)
{
    const std::string_view rest = state.text.substr(state.position);
    if (rest.starts_with("true")) {
        out.kind = Value::Kind::Boolean;
        out.boolean = true;
        state.position += 4;
    } else if (rest.starts_with("false")) {
        out.kind = Value::Kind::Boolean;
        state.position += 5;
    } else if (rest.starts_with("null")) {
        out.kind = Value::Kind::Null;
        state.position += 4;
    } else {
        fail("invalid json value");
    }
}

// The byte that ends a member or element: `close` ends the container, a
// comma continues it.
bool continuesAfterItem(ReaderState& state, char close)
{
    skipWhiteSpace(state);
    if (atEnd(state))
        fail("unexpected json token");
    const char byte = peek(state);
    ++state.position;
    if (byte == close)
        return false;
    if (byte != ',')
        fail("unexpected json token");
    return true;
}

// Opens the container at the reader's position; false when it is empty
// (its closing byte already consumed).
bool openContainer(ReaderState& state, char close)
{
    ++state.position;
    skipWhiteSpace(state);
    if (!atEnd(state) && peek(state) == close) {
        ++state.position;
        return false;
    }
    return true;
}

void checkChildDepth(int depth)
{
    // Tested before recursing, so that the stack never holds more frames
    // than the budget allows.
    if (depth + 1 > kMaxDepth)
        fail("json safety budget exceeded");
}

void parseArray(Value& out, ReaderState& state, int depth)
{
    out.kind = Value::Kind::Array;
    if (!openContainer(state, ']'))
        return;
    do {
        checkChildDepth(depth);
        Value element;
        parseValue(element, state, depth + 1);
        out.array.push_back(std::move(element));
    } while (continuesAfterItem(state, ']'));
}

void parseObject(Value& out, ReaderState& state, int depth)
{
    out.kind = Value::Kind::Object;
    if (!openContainer(state, '}'))
        return;
    do {
        Member member;
        parseString(member.key, state);
        skipWhiteSpace(state);
        if (atEnd(state) || peek(state) != ':')
            fail("unexpected json token");
        ++state.position;
        checkChildDepth(depth);
        parseValue(member.value, state, depth + 1);
        out.object.push_back(std::move(member));
    } while (continuesAfterItem(state, '}'));
}

// One escape after a backslash at the reader's position.
void parseEscape(std::string& out, ReaderState& state)
{
    ++state.position;
    if (atEnd(state))
        fail("invalid json string escape");
    const char byte = peek(state);
    ++state.position;
    switch (byte) {
    case '"':
    case '/':
    case '\\': out.push_back(byte); return;
    case 'b': out.push_back('\b'); return;
    case 'f': out.push_back('\f'); return;
    case 'n': out.push_back('\n'); return;
    case 'r': out.push_back('\r'); return;
    case 't': out.push_back('\t'); return;
    case 'u':
        for (int i = 0; i < 4; ++i, ++state.position)
            if (atEnd(state) || !isHexDigit(peek(state)))
                fail("invalid json unicode escape");
        out.push_back('?');
        return;
    default: fail("unknown json string escape");
    }
}

}  // namespace

const Value* Value::find(std::string_view key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const Member& member : object)
        if (member.key == key)
            return &member.value;
    return nullptr;
}

bool Value::toInt32(std::int32_t& out) const
{
    if (kind != Kind::Number || !std::isfinite(number) || std::trunc(number) != number)
        return false;
    if (number < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        number > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return false;
    out = static_cast<std::int32_t>(number);
    return true;
}

void skipWhiteSpace(ReaderState& state)
{
    while (!atEnd(state) && isWhiteSpaceByte(static_cast<unsigned char>(peek(state))))
        ++state.position;
}

void parseValue(Value& out, ReaderState& state, int depth)
{
    if (depth > kMaxDepth || state.count >= kMaxValues)
        fail("json safety budget exceeded");
    ++state.count;
    skipWhiteSpace(state);
    if (atEnd(state))
        fail("invalid json value");
    const char byte = peek(state);
    if (byte == '{') {
        parseObject(out, state, depth);
    } else if (byte == '[') {
        parseArray(out, state, depth);
    } else if (byte == '"') {
        out.kind = Value::Kind::String;
        parseString(out.string, state);
    } else if (byte == '-' || isDigit(byte)) {
        parseNumber(out, state);
    } else {
        parseLiteral(out, state);
    }
}

void parseString(std::string& out, ReaderState& state)
{
    skipWhiteSpace(state);
    if (atEnd(state) || peek(state) != '"')
        fail("unexpected json token");
    ++state.position;
    out.clear();
    while (!atEnd(state)) {
        const char byte = peek(state);
        if (byte == '"') {
            ++state.position;
            return;
        }
        if (static_cast<unsigned char>(byte) < 0x20)
            fail("unescaped json control character");
        if (byte == '\\') {
            parseEscape(out, state);
            continue;
        }
        out.push_back(byte);
        ++state.position;
    }
    fail("unterminated json string");
}

bool readInt32(const Value* value, std::int32_t& out)
{
    if (!value)
        return false;
    if (value->kind == Value::Kind::Number)
        return value->toInt32(out);
    if (value->kind != Value::Kind::String || value->string.empty())
        return false;
    // Base-10 rules of the C library's integer reader, by hand so that the
    // locale has no say: leading white space, one sign, then only digits.
    const std::string_view text = value->string;
    std::size_t at = 0;
    while (at < text.size() && isWhiteSpaceByte(static_cast<unsigned char>(text[at])))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at >= text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at]))
            return false;
        // Past the int32 range the exact value no longer matters.
        if (magnitude <= std::int64_t{1} << 32)
            magnitude = magnitude * 10 + (text[at] - '0');
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(result);
    return true;
}

}  // namespace RegionJson
