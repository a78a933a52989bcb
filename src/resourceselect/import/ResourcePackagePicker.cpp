/*
 * Returns the answer of the installed test function, or status 0 when none is set.
 */
#include "resourceselect/import/ResourcePackagePicker.h"

#include <utility>

namespace resource_select_picker_detail {

// Held in a function so that it is constructed on first use, whatever the order of static
// initialisation.
std::function<PickedResourcePackage()>& testAnswer()
{
    static std::function<PickedResourcePackage()> answer;
    return answer;
}

}  // namespace resource_select_picker_detail

PickedResourcePackage pollPickedResourcePackage()
{
    const auto& answer = resource_select_picker_detail::testAnswer();
    return answer ? answer() : PickedResourcePackage{};
}

void setPickedResourcePackageForTesting(std::function<PickedResourcePackage()> answer)
{
    resource_select_picker_detail::testAnswer() = std::move(answer);
}
