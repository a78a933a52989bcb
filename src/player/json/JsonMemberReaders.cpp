/*
 * Reads one named member of a JSON object into the caller's variable and checks its kind and
 * limits. An absent member leaves the variable as it was and counts as success, unless readString
 * is told that it is required. The result therefore says whether the input is acceptable, not
 * whether the member was found.
 */
#include "JsonValue.h"

#include "JsonNumbers.h"

#include <cmath>
#include <set>

bool JsonValue::readString(std::string_view key, std::string& out, bool required) const
{
    const std::optional<JsonValue> member = findMember(key);
    if (!member)
        return !required;
    if (member->kind() != JsonKind::String || member->text().size() > kMaxMemberStringBytes)
        return false;
    out = member->text();
    // A required string must also be non-empty; an optional one may be "".
    return !required || !out.empty();
}

bool JsonValue::readInt(std::string_view key, std::int32_t& out, std::int32_t max) const
{
    const std::optional<JsonValue> member = findMember(key);
    if (!member)
        return true;
    if (member->kind() != JsonKind::Number || !jsonTextToInt32(member->number(), out))
        return false;
    // The conversion has already written out, so a rejected -1 stays in it.
    return out >= 0 && out <= max;
}

bool JsonValue::readFloat(std::string_view key, float& out) const
{
    const std::optional<JsonValue> member = findMember(key);
    if (!member)
        return true;
    if (member->kind() != JsonKind::Number || !jsonTextToFloat(member->number(), out))
        return false;
    return std::isfinite(out) && std::fabs(out) <= kMaxFloatMagnitude;
}

bool JsonValue::readUniqueStringArray(std::string_view key, std::vector<std::string>& out) const
{
    const std::optional<JsonValue> member = findMember(key);
    if (!member)
        return true;
    if (member->kind() != JsonKind::Array || member->size() > kMaxStringArrayElements)
        return false;
    // Views into the document, which outlives the call.
    std::set<std::string_view> seen;
    for (const JsonValue element : member->elements()) {
        const std::string_view text = element.text();
        if (element.kind() != JsonKind::String || text.empty() || text.size() > kMaxMemberStringBytes)
            return false;
        if (!seen.insert(text).second)
            return false;
        // Appends: earlier contents of out stay, and so do elements read before a failing one.
        out.emplace_back(text);
    }
    return true;
}
