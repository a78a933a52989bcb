/*
 * Opens the save and open dialogs and passes their outcome to deliverSaveFileAnswer. The holder
 * travels as the callback's user data.
 */
#include "resourceselect/saves/SaveFileDialogs.h"

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_keyboard.h>

namespace {

// Static storage matters: SDL needs the filters until the callback has run, long after the show
// call may have returned.
const SDL_DialogFileFilter kSavePackageFilters[] = {
    {"VESK存档包", "zip"},
    {"所有文件", "*"},
};

// The platform's callback, on whatever thread it uses.
void SDLCALL onSavePackageFileChosen(void* userData, const char* const* fileList, int /*filter*/)
{
    // SDL passes a null list on failure; its error text is read here, on the callback's own
    // thread.
    deliverSaveFileAnswer(static_cast<SaveFileSelectionHolder*>(userData), fileList,
                          fileList ? std::string_view{} : std::string_view(SDL_GetError()));
}

}  // namespace

void showSavePackageSaveDialog(SaveFileSelectionHolder* holder, const std::string& defaultName)
{
    // A count of 1 offers just the zip filter for saving; opening offers both.
    SDL_ShowSaveFileDialog(onSavePackageFileChosen, holder, SDL_GetKeyboardFocus(), kSavePackageFilters, 1,
                           defaultName.c_str());
}

void showSavePackageOpenDialog(SaveFileSelectionHolder* holder)
{
    SDL_ShowOpenFileDialog(onSavePackageFileChosen, holder, SDL_GetKeyboardFocus(), kSavePackageFilters, 2, nullptr,
                           false);
}
