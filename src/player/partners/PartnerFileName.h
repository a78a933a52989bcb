#pragma once

#include <cstdint>
#include <string>

namespace PartnerFileName {

// "partner" + slot + ".ini"; a negative slot names the plain "partner.ini".
std::string forSlot(std::int32_t slot);

}  // namespace PartnerFileName
