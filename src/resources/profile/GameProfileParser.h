#pragma once

// The reader of a pack's "game_profile.ini". `GameProfile::parse` is the
// entry point; the frame-ratio step is exposed for callers that read the same
// ratio keys from a document of their own.

#include "GameProfile.h"
#include "platform/ini/IniDocument.h"

#include <string>
#include <string_view>

// Reads one [Combat] frame ratio "numerator/denominator". A usable ratio
// (both parts positive 32-bit decimals, numerator not above denominator) is
// stored as given with the profile's id as its source; an absent key leaves
// the default; an unusable value leaves the default and appends the key name
// to `profile.invalidFrameRatioKeys`.
void parseFrameRatio(const IniDocument& document, GameProfile& profile, std::string_view keyName,
                     FrameRatio defaultRatio, FrameRatio& ratio, bool& given, std::string& source);
