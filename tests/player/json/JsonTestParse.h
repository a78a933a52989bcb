#pragma once

#include "player/json/JsonReader.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// One run of the document procedure with everything the tests look at.
struct JsonParseResult {
    bool ok = false;
    JsonDocument document;
    JsonError code = JsonError::None;
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;
};

inline JsonParseResult parseJsonText(std::string_view text)
{
    JsonParseResult result;
    JsonReader reader(text);
    result.ok = reader.parseDocument(result.document);
    result.code = reader.errorCode();
    result.message = reader.errorMessage();
    result.line = reader.errorLine();
    result.column = reader.errorColumn();
    return result;
}

// A compact text of a tree for comparisons: members in key order, numbers as
// written, strings between quotes with bytes below 0x20, the quote, the
// backslash and bytes from 0x7F up shown as \xNN.
inline std::string describeJson(JsonValue value)
{
    static const char hex[] = "0123456789ABCDEF";
    auto quoted = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
        return out + "\"";
    };
    switch (value.kind()) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Boolean:
        return value.boolean() ? "true" : "false";
    case JsonKind::Number:
        return std::string(value.number());
    case JsonKind::String:
        return quoted(value.text());
    case JsonKind::Array: {
        std::string out = "[";
        for (const JsonValue element : value.elements())
            out += (out.size() > 1 ? "," : "") + describeJson(element);
        return out + "]";
    }
    case JsonKind::Object: {
        std::map<std::string_view, JsonValue> byKey;
        for (const auto [key, member] : value.members())
            byKey.emplace(key, member);
        std::string out = "{";
        for (const auto& [key, member] : byKey)
            out += (out.size() > 1 ? "," : "") + quoted(key) + ":" + describeJson(member);
        return out + "}";
    }
    }
    return "?";
}
