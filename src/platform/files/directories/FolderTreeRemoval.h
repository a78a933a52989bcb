#pragma once

#include "platform/files/descriptors/AnchoredFile.h"

#include <functional>
#include <string>
#include <string_view>

// Deleting a whole folder that the player asked to remove (an installed pack,
// a pack's save folder), whatever it holds. Unlike removeTreeAt, which
// guards a transaction's own entries and refuses anything unexpected, this
// removes every entry below the folder: directories are entered by
// descriptor without following a link, and every other entry (a symbolic
// link, a hard-linked file, a pipe) is unlinked by name inside its already
// opened parent. A link is therefore removed itself and its target, inside
// or outside the folder, is never touched. Nothing here logs.

// Removes the real directory `leaf` inside `anchorSlot` and everything
// below it. `check` runs before each directory is entered and before it is
// removed; a false check stops the removal. Stops at the first entry that
// cannot be removed. True when `leaf` is gone afterwards.
bool removeFolderTreeAt(int anchorSlot, std::string_view leaf, const AnchorCheck& check);

// The same for the folder at `folderPath`, which must be a real directory
// (not a link to one) whose parent path holds no link either. The parent is
// opened and held by descriptor; the removal stops when the parent path no
// longer names that directory.
bool removeFolderTree(const std::string& folderPath);

// Test seam: runs with the entry's name just before each entry (file, link
// or emptied directory) is unlinked; returning false makes that removal
// fail. An empty function removes it.
void setFolderTreeRemovalHookForTesting(std::function<bool(std::string_view name)> hook);
