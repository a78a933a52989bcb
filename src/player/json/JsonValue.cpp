#include "JsonValue.h"

#include "JsonDocument.h"
#include "JsonTape.h"

JsonKind JsonValue::kind() const
{
    return document_ ? JsonTape::kindOf(document_->words_[node_]) : JsonKind::Null;
}

bool JsonValue::boolean() const
{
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
    if (kind() != JsonKind::Object)
        return {JsonValue{}, JsonValue{}, 0};
    return {JsonValue(document_, firstChild()), JsonValue(document_, end()), size()};
}

std::optional<JsonValue> JsonValue::findMember(std::string_view key) const
{
    for (const JsonMember member : members()) {
        if (member.key == key)
            return member.value;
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
    return {JsonTape::textOf(document.words_.data(), document.strings_.data(), key_.node_),
            JsonValue(key_.document_, key_.next())};
}

JsonMemberIterator& JsonMemberIterator::operator++()
{
    key_.node_ = JsonTape::nextNode(key_.document_->words_.data(), key_.next());
    return *this;
}

JsonMemberIterator JsonMemberIterator::operator++(int)
{
    const JsonMemberIterator before = *this;
    ++*this;
    return before;
}
