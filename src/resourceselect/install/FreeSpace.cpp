/*
 * Tells how many bytes this program may still use on a path's file system, asking a replaceable
 * function when one is set and std::filesystem::space otherwise.
 */
#include "resourceselect/install/FreeSpace.h"

#include <utility>

namespace resource_select_space_detail {

std::function<std::uint64_t(const std::filesystem::path&, std::error_code&)>& testAnswer()
{
    static std::function<std::uint64_t(const std::filesystem::path&, std::error_code&)> answer;
    return answer;
}

}  // namespace resource_select_space_detail

std::uint64_t availableSpace(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    if (const auto& answer = resource_select_space_detail::testAnswer())
        return answer(path, error);
    const std::filesystem::space_info info = std::filesystem::space(path, error);
    // On failure std::filesystem::space fills its counts with the largest value, so 0 is returned
    // instead of seemingly endless room.
    return error ? 0 : info.available;
}

void setAvailableSpaceForTesting(std::function<std::uint64_t(const std::filesystem::path&, std::error_code&)> answer)
{
    resource_select_space_detail::testAnswer() = std::move(answer);
}
