// The JSON reader through its document procedure, the one entry that both of
// its callers use. A refusal must carry one of the reader's codes and a place
// inside the text; an accepted tree must keep the reader's caps and read back
// as the same tree once written out again.
//
// Input: the text of a document.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "player/json/JsonReader.h"

#include <string>
#include <string_view>

namespace {

// Callers refuse bigger texts before they parse.
constexpr std::size_t kMaxText = 1024 * 1024;

void writeString(std::string_view text, std::string& out)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Writes the tree back as JSON and checks the caps on the way.
void writeValue(JsonValue value, int depth, std::string& out)
{
    FUZZ_REQUIRE(depth <= JsonReader::kMaxDepth);
    switch (value.kind()) {
    case JsonKind::Null:
        out += "null";
        break;
    case JsonKind::Boolean:
        out += value.boolean() ? "true" : "false";
        break;
    case JsonKind::Number:
        FUZZ_REQUIRE(!value.number().empty());
        out += value.number();
        break;
    case JsonKind::String:
        FUZZ_REQUIRE(value.text().size() <= JsonReader::kMaxStringBytes);
        writeString(value.text(), out);
        break;
    case JsonKind::Array: {
        std::size_t count = 0;
        out += '[';
        for (const JsonValue element : value.elements()) {
            out += count++ ? "," : "";
            writeValue(element, depth + 1, out);
        }
        FUZZ_REQUIRE(count == value.size());
        out += ']';
        break;
    }
    case JsonKind::Object: {
        std::size_t count = 0;
        std::string_view previous;
        out += '{';
        for (const auto [key, member] : value.members()) {
            FUZZ_REQUIRE(key.size() <= JsonReader::kMaxStringBytes);
            // Members come in the strictly rising order of their keys' bytes.
            FUZZ_REQUIRE(count == 0 || previous < key);
            previous = key;
            out += count++ ? "," : "";
            writeString(key, out);
            out += ':';
            writeValue(member, depth + 1, out);
        }
        FUZZ_REQUIRE(count == value.size());
        out += '}';
        break;
    }
    }
}

void checkRefusal(const JsonReader& reader, std::string_view text)
{
    const JsonError code = reader.errorCode();
    FUZZ_REQUIRE(code == JsonError::Syntax || code == JsonError::Depth || code == JsonError::StringSize ||
                 code == JsonError::DuplicateKey);
    FUZZ_REQUIRE(!reader.errorMessage().empty());
    FUZZ_REQUIRE(reader.position() <= text.size());
    // The line and column name the place where the reader stopped.
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < reader.position(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
        column = text[i] == '\n' ? 1 : column + 1;
    }
    FUZZ_REQUIRE(reader.errorLine() == line && reader.errorColumn() == column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxText)
        return 0;
    const std::string_view text = Fuzz::asText(data, size);
    JsonDocument document;
    JsonReader reader(text);
    if (!reader.parseDocument(document)) {
        FUZZ_REQUIRE(document.empty());
        checkRefusal(reader, text);
        return 0;
    }
    FUZZ_REQUIRE(reader.errorCode() == JsonError::None);

    std::string written;
    writeValue(document.root(), 1, written);
    JsonDocument reread;
    JsonReader again(written);
    FUZZ_REQUIRE(again.parseDocument(reread));
    std::string rewritten;
    writeValue(reread.root(), 1, rewritten);
    FUZZ_REQUIRE(rewritten == written);
    return 0;
}
