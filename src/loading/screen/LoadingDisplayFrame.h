#pragma once

// The keep-alive step of the loading screen after the task: the owner of
// the task's loop calls it once when the task has succeeded and hands it to
// the commit, which calls it between its steps so that the window stays
// alive while it works. Each call draws at most one frame (at most one per
// kLoadingFrameMs) and takes the queued window events into the display:
// a quit or a close request into the task's result, the latest size change
// into the pending slot; other input is dropped. In the background it
// does not return until the application is back in the foreground or a
// quit arrives. Main thread only.

#include "loading/screen/LoadingDisplay.h"

namespace LoadingSteps {

// False when quitting was requested (the commit should stop), true otherwise.
bool loadingDisplayFrame(LoadingDisplay& display);

}  // namespace LoadingSteps
