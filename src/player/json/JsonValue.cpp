#include "JsonValue.h"

#include "JsonNumbers.h"

#include <cmath>
#include <set>

const JsonValue* JsonValue::findMember(std::string_view key) const
{
    const auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

bool JsonValue::readString(std::string_view key, std::string& out, bool required) const
{
    const JsonValue* member = findMember(key);
    if (!member)
        return !required;
    if (member->kind != JsonKind::String || member->text.size() > kMaxMemberStringBytes)
        return false;
    out = member->text;
    return !required || !out.empty();
}

bool JsonValue::readInt(std::string_view key, std::int32_t& out, std::int32_t max) const
{
    const JsonValue* member = findMember(key);
    if (!member)
        return true;
    if (member->kind != JsonKind::Number || !jsonTextToInt32(member->text, out))
        return false;
    return out >= 0 && out <= max;
}

bool JsonValue::readFloat(std::string_view key, float& out) const
{
    const JsonValue* member = findMember(key);
    if (!member)
        return true;
    if (member->kind != JsonKind::Number || !jsonTextToFloat(member->text, out))
        return false;
    return std::isfinite(out) && std::fabs(out) <= kMaxFloatMagnitude;
}

bool JsonValue::readUniqueStringArray(std::string_view key, std::vector<std::string>& out) const
{
    const JsonValue* member = findMember(key);
    if (!member)
        return true;
    if (member->kind != JsonKind::Array || member->elements.size() > kMaxStringArrayElements)
        return false;
    // Views into this value's own elements, which outlive the call.
    std::set<std::string_view> seen;
    for (const JsonValue& element : member->elements) {
        if (element.kind != JsonKind::String || element.text.empty() ||
            element.text.size() > kMaxMemberStringBytes)
            return false;
        if (!seen.insert(element.text).second)
            return false;
        out.push_back(element.text);
    }
    return true;
}
