#pragma once

// Long work (a save, the commit of a load, a folder copy) asks an optional
// callback between its steps whether it should go on. A callback that throws
// has not said yes, so its throw means stop, as a refusal would.
//
// Lua is compiled as C++: a script error unwinds as an exception that is no
// std::exception, and it must reach the script's own protected call. So
// taking every throw as "stop" is only for callbacks that never run a script.

#include <functional>

namespace GameLoading {

// Which throws of a callback are its answer "stop".
enum class StopOnThrow {
    // std::exception and what derives from it; anything else, such as a
    // script error, passes on to the caller.
    Standard,
    // Every throw: only for callbacks that can never run a script.
    Any,
};

// Whether the work should go on: the callback's answer, `whenEmpty` for an
// empty callback, false for a throw `stopOn` covers.
bool askToContinue(const std::function<bool()>& shouldContinue, StopOnThrow stopOn = StopOnThrow::Standard,
                   bool whenEmpty = true);

// The same question asked of a cancellation callback, which answers true to
// stop: an empty one never cancels, a throw `stopOn` covers cancels.
bool askIfCancelled(const std::function<bool()>& cancellation, StopOnThrow stopOn = StopOnThrow::Standard);

}  // namespace GameLoading
