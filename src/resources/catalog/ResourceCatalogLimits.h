#pragma once

// The bounds of one catalog build. A collection comes from outside (an
// assets folder, online installs), so a build stops at these instead of
// reading or holding whatever a collection offers.

#include <cstddef>
#include <cstdint>

// Distinct pack roots one build takes in: the root pack, direct children
// and supplemental roots together.
inline constexpr std::size_t kCatalogPackLimit = 1024;
// Supplemental candidates examined per build; the rest are skipped.
inline constexpr std::size_t kCatalogSupplementalCandidateLimit = 1024;
// Bytes of one catalog file (a manifest or "resources.ini").
inline constexpr std::uint64_t kCatalogFileByteLimit = 1048576;
// Bytes of catalog files read per discovery phase.
inline constexpr std::uint64_t kCatalogPhaseByteBudget = 16777216;
// Links in a chain of resource dependencies.
inline constexpr std::size_t kCatalogDependencyDepthLimit = 128;
