#pragma once

// The detail panel's texts of a pack.

#include "resources/collection/ResourceEntry.h"

#include <string>

// The pack's name, or "未命名资源" for an empty one. Unlike
// ResourceEntry::displayName it never falls back to the id: the panel shows
// the id on a line of its own.
std::string entryDisplayName(const ResourceEntry& entry);

// The text, or "未声明" when empty.
std::string valueOrUndeclared(const std::string& text);

// Whether the pack runs on this program: "兼容当前引擎版本", or why not,
// with the required version when the pack declares one.
std::string compatibilityStatusText(const EngineCompatibility& compatibility);

// The flags of a row of the online catalog that the status line sums up.
struct CatalogComparison {
    bool needsProgramUpdate = false;
    bool localNewer = false;
    bool needsDownload = false;
    bool sameVersion = false;
    std::string onlineVersion;
};

// What the status line adds for a pack of the online catalog, the first
// that applies: a program update needed, a newer local version, content
// still to update, the same version, else the online version to update to.
std::string catalogStatusSuffix(const CatalogComparison& comparison);
