#pragma once

#include "JsonValue.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A parsed JSON text, owned in two blocks: the nodes in source order
// (JsonTape.h tells their layout) and the bytes of the strings and numbers
// that do not fit inside a node. Values are handles into it.
//
// Members are handed out in key order. An object whose keys the text
// already orders is walked on the nodes; for any other the document keeps
// the object's key nodes sorted, made when its members are first walked,
// so parsing pays nothing for it. Like the values, a document is read by
// one thread at a time.

class JsonDocument {
public:
    // The root value; a null of no document while the document is empty.
    JsonValue root() const { return words_.empty() ? JsonValue{} : JsonValue(this, 0); }
    bool empty() const { return words_.empty(); }

private:
    friend class JsonReader;
    friend class JsonValue;
    friend class JsonMemberIterator;

    // The object's key nodes in key order, or null when the text already
    // orders them.
    const std::vector<std::uint32_t>* sortedKeys(std::uint32_t object) const;

    std::vector<std::uint32_t> words_;
    std::string strings_;
    // Per object node: its sorted key nodes (empty: already in order).
    mutable std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> sortedKeys_;
};
