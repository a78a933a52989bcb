/*
 * Checks and copies out single members of one JSON object. The typed reads build on each other: a
 * lookup that insists on presence feeds the object, integer and string reads, and the string read
 * feeds the text, host path and resource path rules. The readers for the root and for nested
 * objects share one result through a reference, and failures go into it through one function that
 * lets only the first stand. A false return therefore means that the result already holds an
 * error.
 */
#include "DescriptorFields.h"

#include "platform/routing/ResourcePath.h"
#include "player/json/JsonNumbers.h"
#include "resources/catalog/PackTextChecks.h"

#include <algorithm>
#include <exception>

namespace EditorRun {
namespace {

constexpr std::string_view kUnknownField = "Unknown descriptor field";
constexpr std::string_view kMissingField = "Required descriptor field is missing";
constexpr std::string_view kNotInt32 = "Descriptor field must be an int32 JSON integer";
constexpr std::string_view kNotString = "Descriptor field must be a string";
constexpr std::string_view kNotObject = "Descriptor field must be an object";
constexpr std::string_view kOutsideInt32 = "Descriptor integer is outside the int32 range";
constexpr std::string_view kBadText = "Descriptor text must be non-empty and contain no control characters";
constexpr std::string_view kBadResourcePath = "Descriptor resource path is not a strict relative virtual path";
constexpr std::string_view kBadHostPathText =
    "Descriptor host path must be non-empty and contain no control characters";
constexpr std::string_view kRelativeHostPath = "Descriptor host path must be absolute";
constexpr std::string_view kUnrepresentableHostPath = "Descriptor host path cannot be represented on this platform";

}  // namespace

// An empty text has no character that fails the blank test, so all_of gives true and the text is
// refused along with "  ". A text such as " a " passes.
bool isDescriptorText(std::string_view text)
{
    const bool onlyBlanks = std::all_of(text.begin(), text.end(),
                                        [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    return !onlyBlanks && !containsLineControlCharacters(text);
}

// The root reader has an empty parent, so its member stays "sessionId"; under the parent "target"
// the key "kind" becomes "target.kind".
std::string DescriptorFields::pathOf(std::string_view key) const
{
    if (parent_.empty())
        return std::string(key);
    std::string path = parent_;
    path += '.';
    path += key;
    return path;
}

// The false return lets a caller record and leave in one statement. Path and message are copied
// into the result, so views of temporary strings may be passed.
bool DescriptorFields::fail(DescriptorStatus status, std::string_view path, std::string_view message)
{
    if (result_.status == DescriptorStatus::Ok) {
        result_.status = status;
        result_.fieldPath = path;
        result_.message = message;
    }
    return false;
}

// Looks at keys only. A known member that is absent goes unnoticed here and is reported when it is
// read.
bool DescriptorFields::onlyKnownMembers(std::initializer_list<std::string_view> known)
{
    for (const JsonMember member : object_.members()) {
        if (std::find(known.begin(), known.end(), member.key) == known.end())
            return fail(DescriptorStatus::UnknownField, pathOf(member.key), kUnknownField);
    }
    return true;
}

std::optional<JsonValue> DescriptorFields::required(std::string_view key)
{
    std::optional<JsonValue> value = object_.findMember(key);
    if (!value)
        fail(DescriptorStatus::MissingField, pathOf(key), kMissingField);
    return value;
}

std::optional<JsonValue> DescriptorFields::object(std::string_view key)
{
    std::optional<JsonValue> value = required(key);
    // A value of another kind is dropped after the failure is recorded, so a caller that gets a
    // value may use it as an object without testing again.
    if (value && value->kind() != JsonKind::Object) {
        fail(DescriptorStatus::WrongType, pathOf(key), kNotObject);
        return std::nullopt;
    }
    return value;
}

bool DescriptorFields::int32Value(JsonValue value, std::string_view path, std::int32_t& out)
{
    const std::string_view token = value.number();
    // The spelling decides, not the value: 1.0 and 1e3 are WrongType although they are whole
    // numbers. 2147483648 passes this test and becomes InvalidValue below.
    if (value.kind() != JsonKind::Number || token.find_first_of(".eE") != std::string_view::npos)
        return fail(DescriptorStatus::WrongType, path, kNotInt32);
    // What is left is a sign and digits, so a refusal means out of range.
    if (!jsonTextToInt32(token, out))
        return fail(DescriptorStatus::InvalidValue, path, kOutsideInt32);
    return true;
}

bool DescriptorFields::int32(std::string_view key, std::int32_t& out)
{
    const std::optional<JsonValue> value = required(key);
    return value && int32Value(*value, pathOf(key), out);
}

bool DescriptorFields::string(std::string_view key, std::string& out)
{
    const std::optional<JsonValue> value = required(key);
    if (!value)
        return false;
    // An empty string is accepted here; the stricter reads add their own rule on top.
    if (value->kind() != JsonKind::String)
        return fail(DescriptorStatus::WrongType, pathOf(key), kNotString);
    out = value->text();
    return true;
}

bool DescriptorFields::textValue(std::string_view text, std::string_view path)
{
    return isDescriptorText(text) || fail(DescriptorStatus::InvalidValue, path, kBadText);
}

bool DescriptorFields::text(std::string_view key, std::string& out)
{
    // `out` is already overwritten when the text rule fails, so a caller must not use it after a
    // false return.
    return string(key, out) && textValue(out, pathOf(key));
}

bool DescriptorFields::optionalText(std::string_view key, std::string& out)
{
    // Looks the member up directly, because going through required() would record its absence as a
    // failure.
    const std::optional<JsonValue> value = object_.findMember(key);
    if (!value)
        return true;
    if (value->kind() != JsonKind::String)
        return fail(DescriptorStatus::WrongType, pathOf(key), kNotString);
    out = value->text();
    // The empty case is let through first, since the text rule refuses it. A string of blanks
    // alone still fails.
    return out.empty() || textValue(out, pathOf(key));
}

bool DescriptorFields::hostPath(std::string_view key, std::filesystem::path& out)
{
    std::string text;
    if (!string(key, text))
        return false;
    // Blanks alone pass this test, but such a path has no root directory and is refused further
    // down.
    if (text.empty() || containsLineControlCharacters(text))
        return fail(DescriptorStatus::InvalidHostPath, pathOf(key), kBadHostPathText);
    // Paths here are byte strings, so only a failed allocation can refuse the
    // conversion.
    std::filesystem::path path;
    try {
        path = std::filesystem::path(text);
    } catch (const std::exception&) {
        return fail(DescriptorStatus::InvalidHostPath, pathOf(key), kUnrepresentableHostPath);
    }
    if (!path.has_root_directory())
        return fail(DescriptorStatus::InvalidHostPath, pathOf(key), kRelativeHostPath);
    // Works on the text alone without touching the disk: "/a/./b/../c/" becomes "/a/c/".
    out = path.lexically_normal();
    return true;
}

bool DescriptorFields::resourcePath(std::string_view key, std::string& out, bool emptyAllowed)
{
    std::string text;
    if (!string(key, text))
        return false;
    // Only the optional paths skip the normalizer this way.
    if (text.empty() && emptyAllowed) {
        out.clear();
        return true;
    }
    NormalizedRelativePath normalized = normalizeRelativeResourcePath(text);
    if (normalized.status != RelativePathStatus::Ok)
        return fail(DescriptorStatus::InvalidResourcePath, pathOf(key), kBadResourcePath);
    // The caller gets the normalizer's form of the path, which need not be the text as written.
    out = std::move(normalized.path);
    return true;
}

}  // namespace EditorRun
