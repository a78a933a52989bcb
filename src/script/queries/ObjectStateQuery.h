#pragma once

#include <string_view>
#include <vector>

// Every key GetObjState answers, aliases included, in table order.
std::vector<std::string_view> objectStateKeys();
