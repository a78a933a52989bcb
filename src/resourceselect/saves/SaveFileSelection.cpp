/*
 * Passes a dialog's answer between threads: one side stores it under the lock, the other polls for
 * a copy.
 */
#include "resourceselect/saves/SaveFileSelection.h"

SaveFileSelection::Answer SaveFileSelection::answer()
{
    const std::lock_guard<std::mutex> guard(lock);
    return Answer{done, path, error};
}

void deliverSaveFileAnswer(SaveFileSelectionHolder* holder, const char* const* fileList,
                           std::string_view platformError)
{
    // Frees the holder on every return path.
    const std::unique_ptr<SaveFileSelectionHolder> owned(holder);
    if (!owned || !owned->selection)
        return;
    SaveFileSelection& selection = *owned->selection;
    // Declared after the owner, so it unlocks before the holder is freed.
    const std::lock_guard<std::mutex> guard(selection.lock);
    if (!fileList)
        selection.error = "无法打开文件选择器：" + std::string(platformError);
    else if (fileList[0])
        selection.path = fileList[0];
    // Also set when the list is empty, meaning the user cancelled; path and error then stay as
    // they were.
    selection.done = true;
}
