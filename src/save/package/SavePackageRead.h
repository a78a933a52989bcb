#pragma once

#include "SavePackage.h"

#include "platform/tasks/LoadingCancellationToken.h"

#include <cstdint>
#include <string>

// Reading a save package: the first phase of an import. The resource
// selection scene runs it on the loading worker without saveMutex (it
// touches no save folder), keeps the package it builds as the preview and
// installs from it later.

namespace SavePackage {

// Copies the file at `path` into a private temporary folder and checks
// every entry of the copy: names (no absolute or parent paths, no links or
// special files, no duplicates in any letter case, every file inside a slot
// folder or a slot's thumbnail, optionally all inside one top folder that
// holds the manifest), the manifest, every slot's "game.ini", and the data
// of every entry, inflated to its end against its CRC-32. Entries under
// "__MACOSX/" and ".DS_Store" files are checked and ignored.
//
// `package` is reset first and filled only on success; `error` is emptied
// first and on false holds one message for the player, the temporary folder
// then already gone. The caps of PackageLimits.h hold throughout, and a
// cancellation through `token` stops the read at its next block.
bool readPackage(const std::string& path, Package& package, std::string& error,
                 const GameLoading::LoadingCancellationToken& token = {});

// The version stamps of a slot's "game.ini" (section [Save], names in any
// letter case): EngineVersion and ResourceVersion default to "1.0.0",
// MinimumReaderVersion to the engine version. False with "存档 game.ini
// 格式错误" for empty bytes, a NUL byte or a bad line.
bool readSlotVersions(std::int32_t slot, const std::string& bytes, SlotInfo& slotInfo, std::string& error);

}  // namespace SavePackage
