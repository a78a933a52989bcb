#include "ResourceEntry.h"

const std::string& ResourceEntry::idOrRootPath() const
{
    return profile.id.empty() ? rootPath : profile.id;
}

const std::string& ResourceEntry::displayName() const
{
    if (!profile.name.empty())
        return profile.name;
    return idOrRootPath();
}

std::string ResourceEntry::authorLine() const
{
    // The original games' own packs carry "原版" (original release) as the
    // author, which reads as a label of its own.
    if (profile.author.empty() || profile.author == "原版")
        return profile.author;
    return "作者：" + profile.author;
}

bool ResourceEntry::isPlayable() const
{
    return !profile.resourceOnly;
}
