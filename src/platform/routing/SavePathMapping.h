#pragma once

#include <string>
#include <string_view>

// Where save paths ("save" and everything below "save/") are stored: below
// the user-data root in one folder per pack, so two packs never share save
// slots; or, under an editor-run layout, below the layout's save folder.

// True for slot 0 ("save/rpg0" and below it) and its thumbnail (a
// "save/shot/" file whose name without extension is "rpg0"): that slot is
// never read or written.
bool isReservedSlotZeroPath(std::string_view path);

// The key of `path` without its leading "save/" ("" for "save" itself);
// other paths give their key unchanged.
std::string editorRunSaveRelativePath(std::string_view path);

// "save/" + the file-name-safe folder of the save namespace (else of the
// active pack root, else of the collection root, else "default") + "/" +
// the rest, all lower-cased.
std::string mapSavePath(std::string_view path);
