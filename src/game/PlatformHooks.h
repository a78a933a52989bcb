#pragma once

#include <cstdint>
#include <string>

// What the resource selection scene asks the platform. A desktop system has
// no storage permissions, package picker or mobile network to report, so
// every answer is fixed.

struct PickedResourcePackage {
    int32_t status = 0;  // 0 nothing picked, 1 picked, 2 cancelled, 3 failed
    std::string path;  // the picked file for status 1
    std::string message;  // the failure text for status 3, may be empty
};

bool hasAllFilesAccess();
void requestAllFilesAccess();
bool allFilesAccessRequestFinished();
// Empty: the scene uses its own default folder.
std::string getExternalResourceDirectory();
PickedResourcePackage pollPickedResourcePackage();
// 2 would be a mobile data connection.
int32_t getNetworkConnectionKind();
