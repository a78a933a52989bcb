#pragma once

// Long work (a save, the commit of a load, a folder copy) asks an optional
// callback between its steps whether it should go on. A callback that throws
// a std::exception has not said yes, so its throw means stop, as a refusal
// would.
//
// Anything else passes on: Lua is compiled as C++, and a script error
// unwinds as an exception that is no std::exception; it must reach the
// script's own protected call, never be taken for an answer here.

#include <functional>

namespace GameLoading {

// Whether the work should go on: the callback's answer, `whenEmpty` for an
// empty callback, false for a std::exception it throws.
bool askToContinue(const std::function<bool()>& shouldContinue, bool whenEmpty = true);

// The same question asked of a cancellation callback, which answers true to
// stop: an empty one never cancels, a std::exception it throws cancels.
bool askIfCancelled(const std::function<bool()>& cancellation);

}  // namespace GameLoading
