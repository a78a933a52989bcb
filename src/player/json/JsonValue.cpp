/*
 * Walks a parsed document's flat word array through small handles made of a document pointer and a
 * node index. Requests from outside test the kind first, which also stops a handle without a
 * document from being dereferenced. Elements follow the stored order; members follow key order,
 * taken either from the nodes themselves or from a sorted list of key nodes that the document
 * builds on first use and keeps per object. Texts are returned as views into the document's own
 * memory.
 */
#include "JsonValue.h"

#include "JsonDocument.h"
#include "JsonTape.h"

#include <algorithm>

// Returns null when the source order is already the key order, so that the nodes can be walked
// directly. The object must have at least one member, because the scan reads a first key without
// testing for one; members() turns empty objects away beforehand.
const std::vector<std::uint32_t>* JsonDocument::sortedKeys(std::uint32_t object) const
{
    const auto known = sortedKeys_.find(object);
    if (known != sortedKeys_.end())
        return known->second.empty() ? nullptr : &known->second;
    const std::uint32_t* words = words_.data();
    const char* strings = strings_.data();
    const std::uint32_t end = words[object + 1];
    // The inner step passes the key, the outer one its value with all descendants.
    const auto nextKey = [words](std::uint32_t key) { return JsonTape::nextNode(words, JsonTape::nextNode(words, key)); };
    bool ordered = true;
    // Compares neighbours and stops at the first pair out of order: keys b, a, c need one
    // comparison. A single key counts as ordered.
    for (std::uint32_t key = object + 2, following = nextKey(key); ordered && following < end;
         key = following, following = nextKey(following))
        ordered = JsonTape::textOf(words, strings, key) < JsonTape::textOf(words, strings, following);
    if (ordered) {
        // An empty list marks "already in order", so later calls skip the scan; a real list has at
        // least two keys.
        sortedKeys_.emplace(object, std::vector<std::uint32_t>{});
        return nullptr;
    }
    std::vector<std::uint32_t> keys;
    keys.reserve(JsonTape::sizeOf(words[object]));
    for (std::uint32_t key = object + 2; key < end; key = nextKey(key))
        keys.push_back(key);
    // Keys are unique, so the order is total and needs no tie-break.
    std::sort(keys.begin(), keys.end(), [&](std::uint32_t a, std::uint32_t b) {
        return JsonTape::textOf(words, strings, a) < JsonTape::textOf(words, strings, b);
    });
    return &sortedKeys_.emplace(object, std::move(keys)).first->second;
}

JsonKind JsonValue::kind() const
{
    return document_ ? JsonTape::kindOf(document_->words_[node_]) : JsonKind::Null;
}

bool JsonValue::boolean() const
{
    // The same bit marks inline strings and numbers, so it means true only after the kind is known
    // to be Boolean.
    return kind() == JsonKind::Boolean && JsonTape::isInline(document_->words_[node_]);
}

std::string_view JsonValue::number() const
{
    if (kind() != JsonKind::Number)
        return {};
    return JsonTape::textOf(document_->words_.data(), document_->strings_.data(), node_);
}

std::string_view JsonValue::text() const
{
    if (kind() != JsonKind::String)
        return {};
    return JsonTape::textOf(document_->words_.data(), document_->strings_.data(), node_);
}

std::size_t JsonValue::size() const
{
    const JsonKind k = kind();
    if (k != JsonKind::Array && k != JsonKind::Object)
        return 0;
    return JsonTape::sizeOf(document_->words_[node_]);
}

std::uint32_t JsonValue::firstChild() const
{
    return size() ? node_ + 2 : end();
}

std::uint32_t JsonValue::end() const
{
    const JsonKind k = kind();
    if (k != JsonKind::Array && k != JsonKind::Object)
        return node_;
    return document_->words_[node_ + 1];
}

std::uint32_t JsonValue::next() const
{
    return JsonTape::nextNode(document_->words_.data(), node_);
}

JsonValue JsonValue::element(std::size_t index) const
{
    if (kind() != JsonKind::Array || index >= size())
        return {};
    // With [7,"abcd"] stored at node 0, 7 takes word 2 and "abcd" words 3 and 4, so element(1)
    // steps from node 2 to node 3.
    JsonValue at(document_, firstChild());
    for (; index > 0; --index)
        at.node_ = at.next();
    return at;
}

JsonMember JsonValue::member(std::size_t index) const
{
    if (kind() != JsonKind::Object || index >= size())
        return {};
    JsonMemberIterator at = members().begin();
    for (; index > 0; --index)
        ++at;
    return *at;
}

JsonElements JsonValue::elements() const
{
    if (kind() != JsonKind::Array)
        return {JsonValue{}, JsonValue{}, 0};
    return {JsonValue(document_, firstChild()), JsonValue(document_, end()), size()};
}

JsonMembers JsonValue::members() const
{
    if (kind() != JsonKind::Object || size() == 0)
        return {JsonMemberIterator{}, JsonMemberIterator{}, 0};
    // Both ends must use the same mode, since equality compares list pointers or nodes depending
    // on the left side.
    if (const std::vector<std::uint32_t>* order = document_->sortedKeys(node_))
        return {JsonMemberIterator(document_, order->data()),
                JsonMemberIterator(document_, order->data() + order->size()), order->size()};
    return {JsonMemberIterator(JsonValue(document_, firstChild())), JsonMemberIterator(JsonValue(document_, end())),
            size()};
}

std::optional<JsonValue> JsonValue::findMember(std::string_view key) const
{
    // Keys are unique: the source order finds the same member, without
    // sorting the object.
    if (kind() != JsonKind::Object)
        return std::nullopt;
    const std::uint32_t* words = document_->words_.data();
    const char* strings = document_->strings_.data();
    const std::uint32_t last = end();
    for (std::uint32_t node = firstChild(); node < last;) {
        // Needed either way: as the result on a match, or to step to the next key.
        const std::uint32_t value = JsonTape::nextNode(words, node);
        if (JsonTape::textOf(words, strings, node) == key)
            return JsonValue(document_, value);
        node = JsonTape::nextNode(words, value);
    }
    return std::nullopt;
}

JsonElementIterator& JsonElementIterator::operator++()
{
    at_.node_ = at_.next();
    return *this;
}

JsonElementIterator JsonElementIterator::operator++(int)
{
    const JsonElementIterator before = *this;
    ++*this;
    return before;
}

JsonMember JsonMemberIterator::operator*() const
{
    const JsonDocument& document = *key_.document_;
    const std::uint32_t key = keyNode();
    return {JsonTape::textOf(document.words_.data(), document.strings_.data(), key),
            JsonValue(key_.document_, JsonTape::nextNode(document.words_.data(), key))};
}

JsonMemberIterator& JsonMemberIterator::operator++()
{
    // In list mode key_ stays at node 0 and only the pointer moves; otherwise key_.next() is the
    // value and the node after it the next key.
    if (order_)
        ++order_;
    else
        key_.node_ = JsonTape::nextNode(key_.document_->words_.data(), key_.next());
    return *this;
}

JsonMemberIterator JsonMemberIterator::operator++(int)
{
    const JsonMemberIterator before = *this;
    ++*this;
    return before;
}
