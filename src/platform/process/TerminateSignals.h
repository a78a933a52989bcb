#pragma once

// SIGINT and SIGTERM end the program the way a quit does: the handler only
// records the signal, and the main loop sees it as a pending quit. Without
// this the windowing layer would turn the signal into a close request, which
// the game answers with a question nobody at a terminal or a shutdown can see.
namespace TerminateSignals {

// Replaces the process's handlers for both signals, remembering the old ones.
// Answers false when a handler could not be set (the signal then keeps its
// previous meaning).
bool install();

// Restores the handlers that install() replaced and forgets a recorded signal.
void uninstall();

// True once either signal arrived after install().
bool received();

}  // namespace TerminateSignals
