#pragma once

// Only the main thread may touch SDL video, fonts, the world and menus. SDL's
// own check answers "yes" on every thread until video is initialised, so the
// engine records the thread that starts it and answers from that record.

// Records the calling thread as the main thread (engine start-up).
void recordMainThread();

// True on the recorded main thread. Before start-up recorded one, SDL's own
// answer stands in (nothing of SDL video exists yet to be misused).
bool isOnMainThread();
