#pragma once

// Running a shell command from a test (the common zip tools, a Python
// check) and taking its standard output and exit status.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace TestSupport {

inline std::string commandOutput(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> block{};
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), pipe)) > 0)
        output.append(block.data(), got);
    const int result = ::pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

}  // namespace TestSupport
