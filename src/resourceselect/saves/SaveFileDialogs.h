#pragma once

// Shows the platform's save and open dialogs for save packages; the answer
// arrives in the holder's SaveFileSelection.

#include "resourceselect/saves/SaveFileSelection.h"

#include <string>

// Takes ownership of `holder`; the dialog's callback frees it.
void showSavePackageSaveDialog(SaveFileSelectionHolder* holder, const std::string& defaultName);
void showSavePackageOpenDialog(SaveFileSelectionHolder* holder);
