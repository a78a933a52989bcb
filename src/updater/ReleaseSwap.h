#pragma once

#include "updater/UpdateTypes.h"

namespace ProgramUpdater {

// The whole update: checks that the live and the staged release are
// complete, moves the three live folders into the backup folder and the
// staged ones into their places, starts the new program through `starter`
// and removes the work folders. A failed move or start puts the previous
// release back; a backup folder left by an interrupted run is restored first
// and ends the run. Every change of place is one rename inside the release
// root, so each folder is always whole in its old or its new place. No file
// system failure escapes as an exception: each becomes a status.
UpdateResult applyStagedRelease(const UpdateRequest& request, const ProgramStarter& starter);

}  // namespace ProgramUpdater
