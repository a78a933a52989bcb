/*
 * Reports the kind of network connection, which is 0 unless a test has set a function to answer
 * instead.
 */
#include "resourceselect/install/NetworkConnection.h"

#include <utility>

namespace resource_select_network_detail {

std::function<int()>& testAnswer()
{
    static std::function<int()> answer;
    return answer;
}

}  // namespace resource_select_network_detail

int getNetworkConnectionKind()
{
    const auto& answer = resource_select_network_detail::testAnswer();
    // An unset std::function would throw when called, hence the test first.
    return answer ? answer() : 0;
}

void setNetworkConnectionKindForTesting(std::function<int()> answer)
{
    resource_select_network_detail::testAnswer() = std::move(answer);
}
