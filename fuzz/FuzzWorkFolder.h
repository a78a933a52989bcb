#pragma once

// A folder of its own for a harness that reads or writes files, made under
// the system's temporary folder on first use and removed when the harness
// ends.

#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

// A new folder named `prefix` followed by six random characters.
inline std::filesystem::path makeWorkFolder(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr);
    // Never destroyed: the removal runs after the statics' destructors.
    static auto* const made = new std::vector<std::string>;
    if (made->empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : *made)
                std::filesystem::remove_all(folder, ignored);
        });
    }
    made->push_back(pattern);
    return pattern;
}

}  // namespace Fuzz
