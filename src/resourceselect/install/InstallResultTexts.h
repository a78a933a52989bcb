#pragma once

// The player's texts for a finished download, program download or install
// step: built from the task's record alone, never from the task's own
// English message.

#include "update/download/PreparedDownloads.h"

#include <cstdint>
#include <string>

// A failed download preparation: the main text by its status, then the
// resource it concerns, the transfer's error code or the package step's
// stage, file, system error, zip error and unfinished clean-up.
std::string resourcePreparationFailureText(const OnlineUpdate::PreparedResourceDownload& preparation);

// The same for the common resources' preparation, on the resource line as "common".
std::string commonPreparationFailureText(const OnlineUpdate::PreparedCommonDownload& preparation);

// A failed staging of the install transaction, by the report's status.
std::string installTransactionStatusText(std::int32_t status);

// An imported package that could not be examined, unpacked or laid over
// its base, by the package step's status; 29 is a failed step whose
// staging area could not be removed either.
std::string packageImportStatusText(OnlineUpdate::PackageStatus status);

// A downloaded program package that could not be verified or unpacked.
std::string programExtractionFailureText(OnlineUpdate::PackageStatus status);
