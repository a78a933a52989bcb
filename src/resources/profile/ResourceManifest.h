#pragma once

// Reads a pack manifest by resource path and parses it into a profile.

#include "GameProfile.h"

#include <functional>
#include <string>

// Whole content of the file at a resource path; empty when it cannot be read.
using ResourceFileReader = std::function<std::string(const std::string& resourcePath)>;

// Reads the manifest through `readFile` and parses it into `profile`. False,
// with one log line and the profile untouched, when nothing could be read.
bool ResourceManifest(GameProfile& profile, const std::string& resourcePath, const ResourceFileReader& readFile);

// The same through the file layer's resource routing (File::readResourceFile).
bool ResourceManifest(GameProfile& profile, const std::string& resourcePath);
