#pragma once

// The selection scene's user texts for the numeric results of the online
// transfers and the package steps, and the small file and task helpers its
// flows share.

#include "platform/tasks/LoadingCancellationToken.h"
#include "update/https/HttpsDownloadResult.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The status line of a failed catalog check, and the fallback text of a
// failed download.
const char* onlineDownloadErrorText(OnlineUpdate::HttpsDownloadStatus status);
// The fallback text of a failed package check, extraction or staging step
// (statuses 0 to 29; any other is an unknown error).
const char* packageProcessingErrorText(std::int32_t status);

// The letters A to Z lowered; every other byte, UTF-8 included, kept.
std::string asciiLowerMove(std::string text);

// The path, links followed, is a directory (a regular file). Never throws:
// a failed query is false.
bool isExistingDirectory(const std::filesystem::path& path);
bool isExistingRegularFile(const std::filesystem::path& path);

// The progress callback of the catalog check's transfers: it lets a
// transfer go on until the task is asked to stop.
OnlineUpdate::HttpsProgressFunction continueUnlessCancelled(GameLoading::LoadingCancellationToken token);
