#include "JsonReader.h"

#include "platform/text/StringUtils.h"

#include <utility>

namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// A byte that a string copies as it stands.
bool isPlainStringByte(char c)
{
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : text_(text) {}

bool JsonReader::parseDocument(JsonValue& root)
{
    root = JsonValue{};
    skipWhitespace();
    if (!parseValue(root, 1))
        return false;
    skipWhitespace();
    if (!atEnd()) {
        setError(JsonError::Syntax, "Unexpected content after the root JSON value");
        return false;
    }
    return true;
}

bool JsonReader::parseValue(JsonValue& value, int depth)
{
    if (depth > kMaxDepth) {
        setError(JsonError::Depth, "JSON nesting exceeds the supported depth");
        return false;
    }
    if (atEnd()) {
        setError(JsonError::Syntax, "Unexpected end of JSON input");
        return false;
    }
    switch (current()) {
    case '"':
        value.kind = JsonKind::String;
        return parseString(value.text);
    case '[':
        return parseArray(value, depth);
    case '{':
        return parseObject(value, depth);
    case 't':
        return parseLiteral(value, "true");
    case 'f':
        return parseLiteral(value, "false");
    case 'n':
        return parseLiteral(value, "null");
    default:
        break;
    }
    if (current() == '-' || isDigit(current()))
        return parseNumber(value);
    setError(JsonError::Syntax, "Expected a JSON value");
    return false;
}

bool JsonReader::parseLiteral(JsonValue& value, std::string_view literal)
{
    if (!text_.substr(position_).starts_with(literal)) {
        setError(JsonError::Syntax, "Invalid JSON literal");
        return false;
    }
    value.kind = literal == "null" ? JsonKind::Null : JsonKind::Boolean;
    value.boolean = literal == "true" ? 1 : 0;
    position_ += literal.size();
    return true;
}

// The depth test comes before the child exists, so that a run of opening
// brackets never allocates past the limit.
bool JsonReader::checkChildDepth(int depth)
{
    if (depth + 1 <= kMaxDepth)
        return true;
    setError(JsonError::Depth, "JSON nesting exceeds the supported depth");
    return false;
}

bool JsonReader::parseArray(JsonValue& value, int depth)
{
    value.kind = JsonKind::Array;
    ++position_;
    skipWhitespace();
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON array");
        return false;
    }
    if (current() == ']') {
        ++position_;
        return true;
    }
    while (true) {
        if (!checkChildDepth(depth))
            return false;
        if (!parseValue(value.elements.emplace_back(), depth + 1))
            return false;
        skipWhitespace();
        if (!atEnd() && current() == ']') {
            ++position_;
            return true;
        }
        if (atEnd() || current() != ',') {
            setError(JsonError::Syntax, "Expected ',' or ']' in an array");
            return false;
        }
        ++position_;
        skipWhitespace();
        if (atEnd()) {
            setError(JsonError::Syntax, "Unterminated JSON array");
            return false;
        }
    }
}

bool JsonReader::parseObject(JsonValue& value, int depth)
{
    value.kind = JsonKind::Object;
    ++position_;
    skipWhitespace();
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON object");
        return false;
    }
    if (current() == '}') {
        ++position_;
        return true;
    }
    while (true) {
        if (current() != '"') {
            setError(JsonError::Syntax, "Expected a quoted object key");
            return false;
        }
        std::string key;
        if (!parseString(key))
            return false;
        const auto place = value.members.lower_bound(key);
        if (place != value.members.end() && place->first == key) {
            setError(JsonError::DuplicateKey, "Duplicate JSON object key: " + key);
            return false;
        }
        skipWhitespace();
        if (atEnd() || current() != ':') {
            setError(JsonError::Syntax, "Expected ':' after an object key");
            return false;
        }
        ++position_;
        skipWhitespace();
        if (!checkChildDepth(depth))
            return false;
        const auto member = value.members.emplace_hint(place, std::move(key), JsonValue{});
        if (!parseValue(member->second, depth + 1))
            return false;
        skipWhitespace();
        if (!atEnd() && current() == '}') {
            ++position_;
            return true;
        }
        if (atEnd() || current() != ',') {
            setError(JsonError::Syntax, "Expected ',' or '}' in an object");
            return false;
        }
        ++position_;
        skipWhitespace();
        if (atEnd()) {
            setError(JsonError::Syntax, "Unterminated JSON object");
            return false;
        }
    }
}

bool JsonReader::parseString(std::string& out)
{
    if (atEnd() || current() != '"') {
        setError(JsonError::Syntax, "Expected a JSON string");
        return false;
    }
    out.clear();
    ++position_;
    while (true) {
        if (atEnd()) {
            setError(JsonError::Syntax, "Unterminated JSON string");
            return false;
        }
        const char c = current();
        if (c == '"') {
            ++position_;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            setError(JsonError::Syntax, "Unescaped control character in JSON string");
            return false;
        }
        if (c == '\\') {
            if (!parseEscape(out))
                return false;
        } else {
            // Copy a run of plain bytes at once, but never more than one byte
            // past the limit, so the output stays small whatever the text.
            const std::size_t room = kMaxStringBytes + 1 - out.size();
            std::size_t run = 0;
            while (run < room && position_ + run < text_.size() && isPlainStringByte(text_[position_ + run]))
                ++run;
            out.append(text_.substr(position_, run));
            position_ += run;
        }
        if (!checkStringSize(out))
            return false;
    }
}

bool JsonReader::checkStringSize(const std::string& out)
{
    if (out.size() <= kMaxStringBytes)
        return true;
    setError(JsonError::StringSize, "JSON string exceeds the supported byte limit");
    return false;
}

bool JsonReader::parseEscape(std::string& out)
{
    ++position_;
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON escape");
        return false;
    }
    const char c = current();
    char decoded = 0;
    switch (c) {
    case '"':
    case '/':
    case '\\':
        decoded = c;
        break;
    case 'b': decoded = '\b'; break;
    case 'f': decoded = '\f'; break;
    case 'n': decoded = '\n'; break;
    case 'r': decoded = '\r'; break;
    case 't': decoded = '\t'; break;
    case 'u':
        ++position_;
        return parseUnicodeEscape(out);
    default:
        setError(JsonError::Syntax, "Invalid JSON string escape");
        return false;
    }
    ++position_;
    out.push_back(decoded);
    return true;
}

bool JsonReader::readHexQuad(std::uint32_t& unit)
{
    if (text_.size() - position_ < 4) {
        setError(JsonError::Syntax, "Incomplete Unicode escape");
        return false;
    }
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(current());
        if (digit < 0) {
            setError(JsonError::Syntax, "Invalid hexadecimal digit in Unicode escape");
            return false;
        }
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
        ++position_;
    }
    return true;
}

bool JsonReader::parseUnicodeEscape(std::string& out)
{
    std::uint32_t unit = 0;
    if (!readHexQuad(unit))
        return false;
    if (isLowSurrogate(unit)) {
        setError(JsonError::Syntax, "Unexpected low surrogate in JSON string");
        return false;
    }
    if (isHighSurrogate(unit)) {
        if (!text_.substr(position_).starts_with("\\u")) {
            setError(JsonError::Syntax, "High surrogate is not followed by a low surrogate");
            return false;
        }
        position_ += 2;
        std::uint32_t low = 0;
        if (!readHexQuad(low))
            return false;
        if (!isLowSurrogate(low)) {
            setError(JsonError::Syntax, "Invalid low surrogate in JSON string");
            return false;
        }
        unit = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
    }
    appendUtf8(out, unit);
    return true;
}

bool JsonReader::parseNumber(JsonValue& value)
{
    const std::size_t start = position_;
    if (!atEnd() && current() == '-') {
        ++position_;
        if (atEnd()) {
            setError(JsonError::Syntax, "Incomplete JSON number");
            return false;
        }
    }
    if (atEnd() || !isDigit(current())) {
        setError(JsonError::Syntax, "Invalid JSON number");
        return false;
    }
    if (current() == '0') {
        ++position_;
        if (!atEnd() && isDigit(current())) {
            setError(JsonError::Syntax, "JSON number has a leading zero");
            return false;
        }
    } else {
        skipDigits();
    }
    if (!atEnd() && current() == '.') {
        ++position_;
        if (atEnd() || !isDigit(current())) {
            setError(JsonError::Syntax, "JSON fraction has no digits");
            return false;
        }
        skipDigits();
    }
    if (!atEnd() && (current() == 'e' || current() == 'E')) {
        ++position_;
        if (!atEnd() && (current() == '+' || current() == '-'))
            ++position_;
        if (atEnd() || !isDigit(current())) {
            setError(JsonError::Syntax, "JSON exponent has no digits");
            return false;
        }
        skipDigits();
    }
    value.kind = JsonKind::Number;
    value.text.assign(text_.substr(start, position_ - start));
    return true;
}

void JsonReader::skipDigits()
{
    while (!atEnd() && isDigit(current()))
        ++position_;
}

void JsonReader::skipWhitespace()
{
    while (!atEnd() && isWhitespace(current()))
        ++position_;
}

void JsonReader::setError(JsonError code, std::string message)
{
    if (errorCode_ != JsonError::None)
        return;
    errorCode_ = code;
    errorMessage_ = std::move(message);
    errorLine_ = 1;
    errorColumn_ = 1;
    const std::size_t end = position_ < text_.size() ? position_ : text_.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text_[i] == '\n') {
            ++errorLine_;
            errorColumn_ = 1;
        } else {
            ++errorColumn_;
        }
    }
}
