#pragma once

#include "JsonValue.h"

#include <cstdint>
#include <string>
#include <vector>

// A parsed JSON text, owned in two blocks: the nodes in source order
// (JsonTape.h tells their layout) and the bytes of the strings and numbers
// that do not fit inside a node. Values are handles into it.

class JsonDocument {
public:
    // The root value; a null of no document while the document is empty.
    JsonValue root() const { return words_.empty() ? JsonValue{} : JsonValue(this, 0); }
    bool empty() const { return words_.empty(); }

private:
    friend class JsonReader;
    friend class JsonValue;
    friend class JsonMemberIterator;

    std::vector<std::uint32_t> words_;
    std::string strings_;
};
