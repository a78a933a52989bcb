#pragma once

#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The program's strict JSON reader (RFC 8259 text into a JsonValue tree).
// It reports the first error only, with a code, an English message and the
// 1-based line and column (in bytes; only a line feed ends a line) where it
// was found. It never validates UTF-8: bytes from 0x80 up are copied as they
// stand, so callers check the whole text first. It caps nesting and string
// size but not the text, whose size its callers cap before parsing.

enum class JsonError : std::int32_t {
    None = 0,
    Syntax = 5,
    Depth = 6,
    StringSize = 7,
    DuplicateKey = 8,
};

class JsonReader {
public:
    // The document's root has depth 1; each element or member one more.
    static constexpr int kMaxDepth = 16;
    // Decoded bytes of one string value or key.
    static constexpr std::size_t kMaxStringBytes = 65536;

    // The text is not copied: it must outlive the reader.
    explicit JsonReader(std::string_view text);

    // The whole document: optional whitespace, one value of any kind,
    // optional whitespace, and nothing else. The caller checks the root's
    // kind. Every caller of the reader goes through this.
    bool parseDocument(JsonValue& root);

    // The parts of the document, each starting exactly at the current
    // position (no whitespace skipped). On failure they record the error and
    // return false, leaving a partly built value for the caller to discard.
    bool parseValue(JsonValue& value, int depth);
    bool parseObject(JsonValue& value, int depth);
    bool parseString(std::string& out);
    bool parseNumber(JsonValue& value);
    // After the backslash and 'u'; appends the code point as UTF-8.
    bool parseUnicodeEscape(std::string& out);

    // Records an error at the current position unless one is recorded.
    void setError(JsonError code, std::string message);

    JsonError errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }
    std::size_t errorLine() const { return errorLine_; }
    std::size_t errorColumn() const { return errorColumn_; }
    std::size_t position() const { return position_; }

private:
    bool parseArray(JsonValue& value, int depth);
    bool parseLiteral(JsonValue& value, std::string_view literal);
    bool parseEscape(std::string& out);
    bool checkChildDepth(int depth);
    bool checkStringSize(const std::string& out);
    bool readHexQuad(std::uint32_t& unit);
    void skipDigits();
    void skipWhitespace();
    bool atEnd() const { return position_ >= text_.size(); }
    char current() const { return text_[position_]; }

    std::string_view text_;
    std::size_t position_ = 0;
    JsonError errorCode_ = JsonError::None;
    std::string errorMessage_;
    std::size_t errorLine_ = 0;
    std::size_t errorColumn_ = 0;
};
