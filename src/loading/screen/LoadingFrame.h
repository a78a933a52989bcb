#pragma once

// One frame of the loading screen while a loading task prepares on the
// worker: the frame the task's loop hands to ExclusiveLoadingRunner::poll.
// It keeps the window responsive, turns a quit into termination and
// cancellation on the runner and a window close into a close request (the
// load goes on; the loop closes afterwards), holds back the latest
// logical-size change, drops all other input, draws the screen and paces
// the loop to about 60 frames a second. Main thread only; it touches the
// runner's flags and never the task's data.

#include "loading/screen/LoadingDisplay.h"

namespace GameLoading {
class ExclusiveLoadingRunner;
}

namespace LoadingSteps {

void runLoadingFrame(LoadingDisplay& display, GameLoading::ExclusiveLoadingRunner& runner);

}  // namespace LoadingSteps
