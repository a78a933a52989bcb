#pragma once

#include "platform/files/descriptors/AnchoredFile.h"

#include <string_view>

// Deletions inside an anchor directory that remove only the very entry that
// was examined, and count only when the entry is really gone afterwards.
// `check` confirms between the steps that the caller's anchors are still
// valid; a false check stops the deletion. Symbolic links, special files and
// hard-linked files are never removed.

// Removes one single-link regular file. True when it is gone (an absent file
// counts as removed) and the final check passed. Logs one line when the
// file survives the attempt.
bool removeChildFileVerified(int anchorSlot, std::string_view leaf, const AnchorCheck& check);

// Removes a file or a whole directory tree entry by entry, in sorted order.
// Stops at the first entry it cannot remove, leaving that entry, the ones
// after it and the directories above it in place.
bool removeTreeAt(int anchorSlot, std::string_view leaf, const AnchorCheck& check);
