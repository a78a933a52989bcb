#pragma once

// The answer of a platform file dialog for a save package. The dialog
// answers through a callback that may run on a thread of the platform's;
// the callback writes only this record, under its lock, and the scene takes
// the answer on its next frame under the same lock.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct SaveFileSelection {
    std::mutex lock;
    bool done = false;
    std::string path;   // the chosen file; empty when the user cancelled
    std::string error;  // why the dialog failed

    // A copy of the answer taken under the lock; nullopt-like: done false
    // while the dialog is still open.
    struct Answer {
        bool done = false;
        std::string path;
        std::string error;
    };
    Answer answer();
};

// The dialog's user data: a second reference to the record, so the record
// lives until the callback has written it even when the scene has dropped
// its own.
struct SaveFileSelectionHolder {
    std::shared_ptr<SaveFileSelection> selection;
};

// What the callback does with the platform's answer: no list is a failure
// whose reason is `platformError`, an empty list a cancellation, otherwise
// the first path is taken. Frees the holder.
void deliverSaveFileAnswer(SaveFileSelectionHolder* holder, const char* const* fileList,
                           std::string_view platformError);
