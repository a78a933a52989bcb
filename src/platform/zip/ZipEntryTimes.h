#pragma once

#include <cstdint>

// The modification times of a finished archive's entries. The zip library
// takes entry times as calendar times and converts them to DOS fields
// itself, which cannot express the all-zero time and date a package may give
// its files (so that exporting the same files twice gives the same bytes).
// The writer sets those fields in the written archive, in the central
// directory and in each local header.

namespace Zip {

// Sets the DOS time and date of every entry from index `firstEntry` on to
// zero in the archive open on `descriptor`. False when the archive's
// directory or a local header cannot be read or written.
bool clearEntryTimes(int descriptor, uint64_t firstEntry);

}  // namespace Zip
