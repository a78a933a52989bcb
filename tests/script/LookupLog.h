#pragma once

// What a script lookup returned and logged, for the fixtures of the lookup
// tests: mix it into a fixture to call capture(), linesInOrder() and
// countOf() in its tests.

#include "ScriptWorld.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptTest {

struct LookupLog {
    // What a lookup returned and logged (without time stamps).
    struct Lookup {
        std::int32_t status = 0;
        std::string log;
    };

    static Lookup capture(const std::function<std::int32_t()>& call)
    {
        testing::internal::CaptureStderr();
        Lookup lookup;
        lookup.status = call();
        lookup.log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        return lookup;
    }

    // Each text occurs in the log after the one before it.
    static bool linesInOrder(const std::string& log, const std::vector<std::string>& texts)
    {
        std::size_t from = 0;
        for (const std::string& text : texts) {
            const std::size_t at = log.find(text, from);
            if (at == std::string::npos)
                return false;
            from = at + text.size();
        }
        return true;
    }
    static std::size_t countOf(const std::string& log, std::string_view text)
    {
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }
};

}  // namespace ScriptTest
