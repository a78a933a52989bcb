#pragma once

// The running program's version text, against which a pack's minimum engine
// version is compared.
inline constexpr const char* kProgramVersion = "1.2.7";
