/*
 * Exercises JsonReader's parse of whole documents. Two tables cover the grammar: accepted texts
 * are compared as the tree text describeJson produces, refused ones by error code and exact
 * message. Most tests go through parseJsonText, which uses a fresh reader and document per text;
 * those that look at the read position or at a reused document drive JsonReader directly. The
 * others pin down which error is reported, its line and column, and the limits on nesting, string
 * bytes and text size, at the limit and just past it.
 */
#include "JsonTestParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Rows name the section of RFC 8259 they exercise; "ours" marks a rule of
// this reader beyond the RFC.
struct AcceptRow {
    const char* section;
    std::string text;
    std::string tree;  // describeJson of the root
};

struct RejectRow {
    const char* section;
    // A std::string, not a C string, because one row's text contains a zero byte that would
    // otherwise end it early.
    std::string text;
    JsonError code;
    std::string message;
};

// The tree column holds describeJson's output, not the input: whitespace is gone, numbers keep
// their spelling and members come in byte order of their keys. That is why "z" (0x7A) precedes the
// key starting with 0xC3. The doubled backslashes there are literal \xNN text.
const std::vector<AcceptRow>& acceptRows()
{
    static const std::vector<AcceptRow> rows = {
        // Any value may be the root; whitespace is space, tab, LF and CR.
        {"2", " \t\r\n[] \t\r\n", "[]"},
        {"2", "\"x\"", "\"x\""},
        {"2", "7", "7"},
        {"2", "null", "null"},
        {"2", "{}", "{}"},
        {"2", "[1,\t2\r\n,\n3 ]", "[1,2,3]"},
        {"3", "[true,false,null]", "[true,false,null]"},
        {"4", "{ \"b\" : 1 , \"a\" : { \"c\" : [ ] } }", "{\"a\":{\"c\":[]},\"b\":1}"},
        {"4", "{\"\":0,\"A\":1,\"a\":2}", "{\"\":0,\"A\":1,\"a\":2}"},
        {"4", "{\"\xC3\xA9\":1,\"z\":2}", "{\"z\":2,\"\\xC3\\xA9\":1}"},
        {"5", "[1,\"a\",[],{},[[[]]]]", "[1,\"a\",[],{},[[[]]]]"},
        {"6", "-0", "-0"},
        {"6", "1E+2", "1E+2"},
        {"6", "[0,10,-1.5e-3,0.0,1e-2,1E2,123.456e789]", "[0,10,-1.5e-3,0.0,1e-2,1E2,123.456e789]"},
        {"7", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\x22\\x5C/\\x08\\x0C\\x0A\\x0D\\x09\""},
        {"7", "\"\\u0000\"", "\"\\x00\""},
        {"7", "\"\\u0041\\u00e9\\u20AC\\uFFFF\"", "\"A\\xC3\\xA9\\xE2\\x82\\xAC\\xEF\\xBF\\xBF\""},
        {"7", "\"\\uD83D\\uDE00\"", "\"\\xF0\\x9F\\x98\\x80\""},
        {"7", "\"\\uDBFF\\uDFFF\"", "\"\\xF4\\x8F\\xBF\\xBF\""},
        {"7", "\"a\x7F\"", "\"a\\x7F\""},
        // Numbers stay text, so one beyond any float still parses.
        {"ours", "1e999", "1e999"},
        // Bytes from 0x80 up are copied without a UTF-8 check.
        {"ours", "\"\xFF\xC0\x80\"", "\"\\xFF\\xC0\\x80\""},
    };
    return rows;
}

// The messages show where the reader gives up. "[1," ends where an element could start and is an
// unterminated array, while "[1,]" meets a bracket there and lacks a value. "0x1F" is the complete
// number 0 followed by stray content, but "01" has a message of its own. Changing the order of
// checks in the reader can change the message without changing what is refused.
const std::vector<RejectRow>& rejectRows()
{
    const JsonError syntax = JsonError::Syntax;
    static const std::vector<RejectRow> rows = {
        {"2", "", syntax, "Unexpected end of JSON input"},
        {"2", " \t\r\n", syntax, "Unexpected end of JSON input"},
        {"2", "\f1", syntax, "Expected a JSON value"},
        {"2", "\v1", syntax, "Expected a JSON value"},
        {"2", "\xC2\xA0" "1", syntax, "Expected a JSON value"},
        {"2", "\xEF\xBB\xBF" "1", syntax, "Expected a JSON value"},
        {"2", "[1,\f2]", syntax, "Expected a JSON value"},
        {"2", "1 2", syntax, "Unexpected content after the root JSON value"},
        {"2", "[1] x", syntax, "Unexpected content after the root JSON value"},
        {"2", "[1]\f", syntax, "Unexpected content after the root JSON value"},
        {"3", "True", syntax, "Expected a JSON value"},
        {"3", "NULL", syntax, "Expected a JSON value"},
        {"3", "tru", syntax, "Invalid JSON literal"},
        {"3", "[fals]", syntax, "Invalid JSON literal"},
        {"3", "nul", syntax, "Invalid JSON literal"},
        {"3", "truex", syntax, "Unexpected content after the root JSON value"},
        {"4", "{", syntax, "Unterminated JSON object"},
        {"4", "{\"a\"", syntax, "Expected ':' after an object key"},
        {"4", "{\"a\" 1}", syntax, "Expected ':' after an object key"},
        {"4", "{\"a\":1", syntax, "Expected ',' or '}' in an object"},
        {"4", "{\"a\":1 \"b\":2}", syntax, "Expected ',' or '}' in an object"},
        {"4", "{\"a\":1,}", syntax, "Expected a quoted object key"},
        {"4", "{\"a\":1,", syntax, "Unterminated JSON object"},
        {"4", "{a:1}", syntax, "Expected a quoted object key"},
        {"4", "{'a':1}", syntax, "Expected a quoted object key"},
        {"4", "{1:1}", syntax, "Expected a quoted object key"},
        {"4", "{,}", syntax, "Expected a quoted object key"},
        {"4", "{\"a\":}", syntax, "Expected a JSON value"},
        {"4", "{\"a\"::1}", syntax, "Expected a JSON value"},
        {"4", "{\"a\":1}}", syntax, "Unexpected content after the root JSON value"},
        {"4", "{\"a", syntax, "Unterminated JSON string"},
        {"5", "[", syntax, "Unterminated JSON array"},
        {"5", "[1", syntax, "Expected ',' or ']' in an array"},
        {"5", "[1,", syntax, "Unterminated JSON array"},
        {"5", "[1,]", syntax, "Expected a JSON value"},
        {"5", "[,1]", syntax, "Expected a JSON value"},
        {"5", "[1,,2]", syntax, "Expected a JSON value"},
        {"5", "[1 2]", syntax, "Expected ',' or ']' in an array"},
        {"5", "[1;2]", syntax, "Expected ',' or ']' in an array"},
        {"5", "[\"a\":1]", syntax, "Expected ',' or ']' in an array"},
        {"5", "]", syntax, "Expected a JSON value"},
        {"5", "[1]]", syntax, "Unexpected content after the root JSON value"},
        {"6", "+1", syntax, "Expected a JSON value"},
        {"6", ".5", syntax, "Expected a JSON value"},
        {"6", "1.", syntax, "JSON fraction has no digits"},
        {"6", "1.e1", syntax, "JSON fraction has no digits"},
        {"6", "01", syntax, "JSON number has a leading zero"},
        {"6", "-01", syntax, "JSON number has a leading zero"},
        {"6", "0x1F", syntax, "Unexpected content after the root JSON value"},
        {"6", "1e", syntax, "JSON exponent has no digits"},
        {"6", "1e+", syntax, "JSON exponent has no digits"},
        {"6", "1E-]", syntax, "JSON exponent has no digits"},
        {"6", "-", syntax, "Incomplete JSON number"},
        {"6", "[-]", syntax, "Invalid JSON number"},
        {"6", "- 1", syntax, "Invalid JSON number"},
        {"6", "-Infinity", syntax, "Invalid JSON number"},
        {"6", "NaN", syntax, "Expected a JSON value"},
        {"6", "Infinity", syntax, "Expected a JSON value"},
        {"6", "1.5.2", syntax, "Unexpected content after the root JSON value"},
        {"7", "\"abc", syntax, "Unterminated JSON string"},
        {"7", "\"\t\"", syntax, "Unescaped control character in JSON string"},
        {"7", "\"\n\"", syntax, "Unescaped control character in JSON string"},
        {"7", "\"\0\""s, syntax, "Unescaped control character in JSON string"},
        {"7", "\"\\x41\"", syntax, "Invalid JSON string escape"},
        {"7", "\"\\a\"", syntax, "Invalid JSON string escape"},
        {"7", "\"\\U0041\"", syntax, "Invalid JSON string escape"},
        {"7", "\"\\", syntax, "Unterminated JSON escape"},
        {"7", "\"\\u12\"", syntax, "Incomplete Unicode escape"},
        {"7", "[\"\\u12\"]", syntax, "Invalid hexadecimal digit in Unicode escape"},
        {"7", "\"\\u00G1\"", syntax, "Invalid hexadecimal digit in Unicode escape"},
        {"7", "\"\\uDC00\"", syntax, "Unexpected low surrogate in JSON string"},
        {"7", "\"\\uD83D\"", syntax, "High surrogate is not followed by a low surrogate"},
        {"7", "\"\\uD83Dx\"", syntax, "High surrogate is not followed by a low surrogate"},
        {"7", "\"\\uD83D\\n\"", syntax, "High surrogate is not followed by a low surrogate"},
        {"7", "\"\\uD83D\\u0041\"", syntax, "Invalid low surrogate in JSON string"},
        {"7", "\"\\uD83D\\uD83D\"", syntax, "Invalid low surrogate in JSON string"},
        {"7", "\"\\uD83D\\u00\"", syntax, "Incomplete Unicode escape"},
        {"7", "\"\\uD83D\\uDZ00\"", syntax, "Invalid hexadecimal digit in Unicode escape"},
        // The RFC leaves repeated keys to the reader; this one refuses them,
        // also when an escape spells the same key.
        {"ours", "{\"a\":1,\"a\":2}", JsonError::DuplicateKey, "Duplicate JSON object key: a"},
        {"ours", "{\"a\":\"x\",\"b\":0,\"\\u0061\":2}", JsonError::DuplicateKey, "Duplicate JSON object key: a"},
    };
    return rows;
}

TEST(JsonReader, AcceptsTheRfcGrammar)
{
    for (const AcceptRow& row : acceptRows()) {
        SCOPED_TRACE("section " + std::string(row.section) + ": " + row.text);
        const JsonParseResult result = parseJsonText(row.text);
        // Fatal, since the tree of a refused text is not worth comparing; the rows after it are
        // then not run.
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.code, JsonError::None);
        EXPECT_EQ(describeJson(result.document.root()), row.tree);
    }
}

TEST(JsonReader, RefusesWhatTheRfcRefuses)
{
    for (const RejectRow& row : rejectRows()) {
        SCOPED_TRACE("section " + std::string(row.section) + ": " + row.text);
        const JsonParseResult result = parseJsonText(row.text);
        // Non-fatal, so one wrong row does not hide the others.
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, row.message);
    }
}

TEST(JsonReader, FirstErrorWins)
{
    // The innermost part fails first; the containers around it, which fail
    // in turn, must not overwrite it.
    const JsonParseResult result = parseJsonText("{\"a\":[1,");
    EXPECT_EQ(result.message, "Unterminated JSON array");

    const JsonParseResult deeper = parseJsonText("[{\"a\":[{\"b\":\"\\uD83D\"}]}]");
    EXPECT_EQ(deeper.code, JsonError::Syntax);
    EXPECT_EQ(deeper.message, "High surrogate is not followed by a low surrogate");
    EXPECT_EQ(deeper.column, 20u);
}

TEST(JsonReader, LinesAndColumnsCountBytesAndOnlyLineFeeds)
{
    struct Row {
        std::string text;
        std::size_t line;
        std::size_t column;
    };
    const std::vector<Row> rows = {
        {"x", 1, 1},
        {"\r\n\r\n  x", 3, 3},         // CR counts as a column, LF resets it
        {"\r\r[1,\r x]", 1, 8},         // CR alone ends no line
        {"[1,\n 2,\n   x]", 3, 4},
        {"[\"\xC3\xA9\xC3\xA9\",x]", 1, 9},  // columns are bytes, not characters
        {"[1", 1, 3},                  // an error at the end points past the last byte
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const JsonParseResult result = parseJsonText(row.text);
        // Fatal because the line and column looked at below belong to an error.
        ASSERT_FALSE(result.ok);
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.column, row.column);
    }
}

// A depth of 3 gives [[[]]], where the innermost empty array is itself the third level.
std::string nestedArrays(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// A depth of 3 gives {"k":{"k":{}}}. The loop starts at 1 because the innermost {} is a level too.
// The depth must be at least 1, as depth - 1 is unsigned and wraps at 0.
std::string nestedObjects(std::size_t depth)
{
    std::string text;
    for (std::size_t i = 1; i < depth; ++i)
        text += "{\"k\":";
    text += "{}";
    return text + std::string(depth - 1, '}');
}

TEST(JsonReader, NestingStopsAtSixteenLevels)
{
    EXPECT_TRUE(parseJsonText(nestedArrays(16)).ok);
    EXPECT_TRUE(parseJsonText(nestedObjects(16)).ok);
    // A scalar counts as a level of its own.
    EXPECT_TRUE(parseJsonText(std::string(15, '[') + "1" + std::string(15, ']')).ok);

    // Each text reaches level 17: seventeen arrays, seventeen objects, or sixteen arrays with a
    // number inside them.
    for (const std::string& text : {nestedArrays(17), nestedObjects(17),
                                    std::string(16, '[') + "1" + std::string(16, ']')}) {
        SCOPED_TRACE(text);
        const JsonParseResult result = parseJsonText(text);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.code, JsonError::Depth);
        EXPECT_EQ(result.message, "JSON nesting exceeds the supported depth");
    }
}

TEST(JsonReader, AHugeRunOfOpeningBracketsFailsAtTheLimit)
{
    const JsonParseResult result = parseJsonText(std::string(1024 * 1024, '['));
    EXPECT_EQ(result.code, JsonError::Depth);
    // Column 17 is the first bracket past sixteen levels. The depth is thus checked on the way
    // down; a check made only after descending would first have to recurse through about a million
    // brackets.
    EXPECT_EQ(result.column, 17u);
}

TEST(JsonReader, StringsAndKeysHoldAtMost65536Bytes)
{
    // The limit counts decoded bytes, not source bytes: the escape row at the limit is three times
    // as long in the source and still passes.
    const std::size_t limit = JsonReader::kMaxStringBytes;
    std::string escapedPairs;
    for (std::size_t i = 0; i < limit / 2; ++i)
        escapedPairs += "\\u00e9";
    // Decodes to four bytes. After limit - 4 letters it ends exactly at the limit; after limit - 3
    // it would reach limit + 1, so the pair is refused as a whole string error even though part of
    // it would fit.
    const std::string surrogatePair = "\\uD83D\\uDE00";
    struct Row {
        const char* what;
        std::string text;
        bool ok;
    };
    const std::vector<Row> rows = {
        {"value at the limit", "\"" + std::string(limit, 'a') + "\"", true},
        {"value past the limit", "\"" + std::string(limit + 1, 'a') + "\"", false},
        {"key at the limit", "{\"" + std::string(limit, 'k') + "\":1}", true},
        {"key past the limit", "{\"" + std::string(limit + 1, 'k') + "\":1}", false},
        {"two-byte escapes at the limit", "\"" + escapedPairs + "\"", true},
        {"two-byte escapes past the limit", "\"" + escapedPairs + "a\"", false},
        {"simple escape past the limit", "\"" + std::string(limit, 'a') + "\\n\"", false},
        {"pair ending at the limit", "\"" + std::string(limit - 4, 'a') + surrogatePair + "\"", true},
        {"pair crossing the limit", "\"" + std::string(limit - 3, 'a') + surrogatePair + "\"", false},
    };
    for (const Row& row : rows) {
        // Traces the label, because the texts themselves are too long to print.
        SCOPED_TRACE(row.what);
        const JsonParseResult result = parseJsonText(row.text);
        EXPECT_EQ(result.ok, row.ok);
        if (row.ok)
            continue;
        EXPECT_EQ(result.code, JsonError::StringSize);
        EXPECT_EQ(result.message, "JSON string exceeds the supported byte limit");
    }
}

TEST(JsonReader, TheStringLimitAppliesBeforeTheWholeStringIsRead)
{
    // An unterminated giant string fails on its size, not on its end, so the
    // reader has stopped copying at the limit.
    const JsonParseResult result = parseJsonText("\"" + std::string(4 * 1024 * 1024, 'a'));
    EXPECT_EQ(result.code, JsonError::StringSize);
    // The quote is column 1 and the accepted bytes fill columns 2 to limit + 1. The first byte too
    // many stands in column limit + 2, and the error points just past it, at limit + 3.
    EXPECT_EQ(result.column, 1u + 1u + JsonReader::kMaxStringBytes + 1u);
}

TEST(JsonReader, AValueEndsWhereItEnds)
{
    // A literal ends where it ends; what follows is the document's business.
    JsonDocument document;
    JsonReader literal("truex");
    EXPECT_FALSE(literal.parseDocument(document));
    // position() is an offset from 0 and errorColumn() counts from 1, so 4 and 5 both mean the x
    // after "true".
    EXPECT_EQ(literal.position(), 4u);
    EXPECT_EQ(literal.errorColumn(), 5u);
    EXPECT_EQ(literal.errorMessage(), "Unexpected content after the root JSON value");
}

TEST(JsonReader, ADocumentReplacesWhatItHeld)
{
    // One document serves three readers in turn, each reader being made for one text.
    JsonDocument document;
    JsonReader first("[1,2,3]");
    ASSERT_TRUE(first.parseDocument(document));
    JsonReader second("{\"a\":1}");
    ASSERT_TRUE(second.parseDocument(document));
    EXPECT_EQ(describeJson(document.root()), "{\"a\":1}");

    // A failed parse leaves it empty, its root a null.
    JsonReader broken("[\"x\",");
    EXPECT_FALSE(broken.parseDocument(document));
    EXPECT_TRUE(document.empty());
    EXPECT_EQ(document.root().kind(), JsonKind::Null);
}

// The reader's own cap keeps every size and offset within the node fields:
// a text above 128 MiB is refused before anything is read.
TEST(JsonReader, TextsAbove128MiBAreRefusedWithCode9)
{
    // Trailing spaces are legal whitespace, so the text has the largest allowed size while its
    // value is just the number 0.
    std::string text(JsonReader::kMaxTextBytes, ' ');
    text[0] = '0';
    JsonDocument document;
    JsonReader atTheLimit(text);
    EXPECT_TRUE(atTheLimit.parseDocument(document)) << atTheLimit.errorMessage();
    EXPECT_EQ(document.root().number(), "0");

    // One more space changes only the size, so the refusal can have no other cause. A new reader
    // is made because push_back may move the text's buffer.
    text.push_back(' ');
    JsonReader over(text);
    EXPECT_FALSE(over.parseDocument(document));
    EXPECT_EQ(over.errorCode(), JsonError::TextSize);
    // Pins the number behind the enumerator, so renumbering JsonError fails here.
    EXPECT_EQ(static_cast<int>(over.errorCode()), 9);
    EXPECT_EQ(over.errorMessage(), "JSON text exceeds the supported size");
    EXPECT_EQ(over.position(), 0u);
    // The document still held 0 from the parse before; a refusal on size empties it too.
    EXPECT_TRUE(document.empty());
}

}  // namespace
