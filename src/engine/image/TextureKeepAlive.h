#pragma once

#include "ImageHandle.h"

// Moves `image` into a process-wide list that is never emptied: its texture
// is then never destroyed by us. For a texture the renderer may still have
// bound as its target when it would otherwise be released (the renderer
// frees it itself when it goes). The caller's handle becomes empty. Any thread.
void keepTextureAlive(Image& image);
