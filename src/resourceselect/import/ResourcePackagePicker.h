#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The platform's answer to a request for a resource package file.
struct PickedResourcePackage {
    std::int32_t status = 0;  // 0 nothing yet, 1 a file was chosen, 2 cancelled, 3 the picker failed
    // The chosen file for status 1: a copy handed over to the program, which
    // removes it once the package has been examined.
    std::string path;
    std::string message;  // the picker's failure text for status 3; may be empty
};

// Takes the picker's answer, once. This platform has no package picker and
// always answers status 0.
PickedResourcePackage pollPickedResourcePackage();

// Test seam: answers for pollPickedResourcePackage; empty restores the platform's.
void setPickedResourcePackageForTesting(std::function<PickedResourcePackage()> answer);
