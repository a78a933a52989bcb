/*
 * Resolves a display list position to an SDL id at call time.
 */
#include "engine/DisplaySettings.h"

SDL_DisplayID displayIdForIndex(int index)
{
    int count = 0;
    SDL_DisplayID* displays = SDL_GetDisplays(&count);
    SDL_DisplayID display = 0;
    if (displays && count > 0)
        display = (index >= 0 && index < count) ? displays[index] : displays[0];
    else
        display = SDL_GetPrimaryDisplay();
    // The caller owns this array; SDL_free accepts null.
    SDL_free(displays);
    return display;
}
