#pragma once

#include <cstdint>
#include <string>

// A byte count as the scene shows every size: "512 B" below 1 KiB, else
// KiB, MiB or GiB (GiB also from 1024 GiB on) with one decimal below 100
// and none from 100 on ("1.5 KiB", "150 MiB").
std::string formatByteSize(std::uint64_t bytes);
