#pragma once

#include "JsonDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The program's strict JSON reader (RFC 8259 text into a JsonDocument).
// It reports the first error only, with a code, an English message and the
// 1-based line and column (in bytes; only a line feed ends a line) where it
// was found. It never validates UTF-8: bytes from 0x80 up are copied as they
// stand, so callers check the whole text first. It caps nesting and string
// size; its callers cap the text far below its own cap.

enum class JsonError : std::int32_t {
    None = 0,
    Syntax = 5,
    Depth = 6,
    StringSize = 7,
    DuplicateKey = 8,
    TextSize = 9,
};

class JsonReader {
public:
    // The document's root has depth 1; each element or member one more.
    static constexpr int kMaxDepth = 16;
    // Decoded bytes of one string value or key.
    static constexpr std::size_t kMaxStringBytes = 65536;
    // Keeps every size and offset of the document within its 28-bit fields.
    static constexpr std::size_t kMaxTextBytes = std::size_t{128} * 1024 * 1024;

    // The text is not copied: it must outlive the reader.
    explicit JsonReader(std::string_view text);

    // The whole document: optional whitespace, one value of any kind,
    // optional whitespace, and nothing else. The caller checks the root's
    // kind. On failure the document is left empty.
    bool parseDocument(JsonDocument& document);

    JsonError errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }
    std::size_t errorLine() const { return errorLine_; }
    std::size_t errorColumn() const { return errorColumn_; }
    // Where the reader stopped.
    std::size_t position() const { return position_; }

private:
    // Each part starts exactly at the current position (no whitespace
    // skipped) and appends its nodes to the document. On failure it records
    // the error and returns false.
    bool parseValue(int depth);
    bool parseArray(int depth);
    bool parseObject(int depth);
    bool parseString();
    bool parseNumber();
    bool parseLiteral(std::string_view literal, std::uint32_t word);
    bool parseEscape();
    // After the backslash and 'u'; appends the code point as UTF-8.
    bool parseUnicodeEscape();
    bool readHexQuad(std::uint32_t& unit);
    bool checkStringSize(std::size_t decodedBytes);
    bool isDuplicateKey(std::uint32_t firstKey, std::size_t earlierKeys, std::uint32_t key, int depth);
    bool insertKey(std::vector<std::uint32_t>& slots, std::uint32_t key);
    std::string_view keyText(std::uint32_t key) const;
    void reserveStrings(std::size_t from);
    void skipDigits();
    void skipWhitespace();
    bool atEnd() const { return position_ >= text_.size(); }
    char current() const { return text_[position_]; }

    // Records an error at the current position unless one is recorded; out
    // of line so that the paths that cannot fail stay lean.
    [[gnu::cold]] [[gnu::noinline]] void setError(JsonError code, std::string_view message,
                                                  std::string_view detail = {});

    std::string_view text_;
    std::size_t position_ = 0;
    JsonError errorCode_ = JsonError::None;
    std::string errorMessage_;
    std::size_t errorLine_ = 0;
    std::size_t errorColumn_ = 0;

    JsonDocument* document_ = nullptr;
    bool stringsReserved_ = false;
    // Hash slots of the keys of a large open object, one table per depth.
    std::array<std::vector<std::uint32_t>, kMaxDepth + 1> keySlots_;
    std::array<std::size_t, kMaxDepth + 1> keyCounts_{};
};
