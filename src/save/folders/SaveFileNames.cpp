#include "SaveFileNames.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <array>

namespace SaveFileManager {

namespace {

// The files a save folder holds under fixed names, and the two names that
// are never written at all ("list.ini" is also left out of folder copies).
constexpr std::array<std::string_view, 8> reservedNames = {
    "game.ini",  "list.ini",  "memo.txt", "variable.ini", "traps.ini", "trapindexignore.ini",
    "proj.ini", "partneridx.ini",
};

// Files of a save folder outside that list which a list of the same name
// would still spoil: "point.ini" holds the attribute points, and the memo
// loader reads "memo.ini" as the memo.
constexpr std::array<std::string_view, 2> clashingNames = {"point.ini", "memo.ini"};

constexpr std::array<std::string_view, 4> numberedFamilies = {"player", "partner", "magic", "goods"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

bool isNumberedIniName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() <= prefix.size())
        return false;
    const std::string_view rest = name.substr(prefix.size());
    if (rest == ".ini")
        return true;
    if (rest.size() <= 4 || !rest.ends_with(".ini"))
        return false;
    const std::string_view digits = rest.substr(0, rest.size() - 4);
    return std::all_of(digits.begin(), digits.end(), isDigit);
}

bool isAllowedSaveFileName(std::string_view name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
        return false;
    if (!File::isValidResourcePath(name))
        return false;
    const std::string lower = toLowerCopy(name);
    if (std::find(reservedNames.begin(), reservedNames.end(), lower) != reservedNames.end() ||
        std::find(clashingNames.begin(), clashingNames.end(), lower) != clashingNames.end())
        return false;
    return std::none_of(numberedFamilies.begin(), numberedFamilies.end(),
                        [&lower](std::string_view prefix) { return isNumberedIniName(lower, prefix); });
}

bool namesDiffer(std::string_view first, std::string_view second)
{
    return first.empty() || second.empty() || toLowerCopy(first) != toLowerCopy(second);
}

}  // namespace SaveFileManager
