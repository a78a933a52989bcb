#include "TargetDirectoryName.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <string>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kLongestTargetName = 255;
constexpr std::string_view kReservedTargetNames[] = {".vesk-update", "save", ".git", ".vesk_editor"};
}  // namespace

bool isValidTargetDirectoryName(std::string_view name, bool allowCommon)
{
    // The order of the tests is part of the rule: length, the dot names,
    // separators, the relative-path rules, then the reserved names.
    if (name.empty() || name.size() > kLongestTargetName)
        return false;
    if (name == "." || name == "..")
        return false;
    if (name.find_first_of("/\\") != std::string_view::npos)
        return false;
    std::string copy(name);
    if (!sanitizeRelativePath(copy))
        return false;
    const std::string lower = toLowerCopy(name);
    for (const std::string_view reserved : kReservedTargetNames) {
        if (lower == reserved)
            return false;
    }
    return allowCommon || lower != "common";
}

}  // namespace OnlineUpdate
