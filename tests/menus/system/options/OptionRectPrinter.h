#pragma once

// Lets GoogleTest show rectangles in failure messages (one printer for all
// test folders, so that unity batches mixing them see one definition).
#include "../../../engine/RectPrinter.h"
