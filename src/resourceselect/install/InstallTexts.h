#pragma once

#include "update/planning/ResourceDownloadPlan.h"

#include <string>
#include <string_view>

// Why a game download could not be planned, as the player reads it, with
// "：" and the id the failure is about when there is one.
std::string resourcePlanFailureText(OnlineUpdate::ResourceDownloadPlanStatus status, const std::string& subjectId);

// The installed common resources' artifact CRC-32 from the text of their
// "version.ini": eight lower-case hexadecimal digits, or empty when the
// file records none or does not parse.
std::string commonInstalledArtifactCrc(std::string_view versionFileText);
