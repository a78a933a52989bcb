#pragma once

// Why the engine's last start failed, for the message the user sees: the
// start-up's own code (1 window, 2 sound output, 8 LZO), 0 after a success.
int lastEngineStartFailure();
