// The save-package file dialog's answer record: the platform's callback
// writes it on a thread of its own while the frame loop polls it; the
// holder keeps it alive after the scene has dropped its reference. Built a
// second time under ThreadSanitizer (test_resourceselect_saves_tsan).
#include "resourceselect/saves/SaveFileSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Answered {
    const char* name;
    std::vector<const char*> list;  // empty: no list at all
    bool listGiven;
    const char* path;
    const char* error;
};

TEST(SaveFileSelectionThread, TheCallbacksAnswerIsTakenByThePollingThread)
{
    const Answered cases[] = {
        {"chosen", {"/tmp/a.zip", "/tmp/b.zip", nullptr}, true, "/tmp/a.zip", ""},
        {"cancelled", {nullptr}, true, "", ""},
        {"failed", {}, false, "", "无法打开文件选择器：no zenity"},
    };
    for (const Answered& answered : cases) {
        SCOPED_TRACE(answered.name);
        auto selection = std::make_shared<SaveFileSelection>();
        auto* holder = new SaveFileSelectionHolder{selection};
        std::thread platform([holder, &answered] {
            deliverSaveFileAnswer(holder, answered.listGiven ? answered.list.data() : nullptr, "no zenity");
        });
        SaveFileSelection::Answer answer;
        while (!(answer = selection->answer()).done)
            std::this_thread::yield();
        platform.join();
        EXPECT_EQ(answer.path, answered.path);
        EXPECT_EQ(answer.error, answered.error);
    }
}

TEST(SaveFileSelectionThread, TheHolderKeepsTheRecordAliveAfterTheSceneDroppedIt)
{
    auto selection = std::make_shared<SaveFileSelection>();
    const std::weak_ptr<SaveFileSelection> watched = selection;
    auto* holder = new SaveFileSelectionHolder{selection};
    selection.reset();
    ASSERT_FALSE(watched.expired());
    const char* const list[] = {"/tmp/late.zip", nullptr};
    std::thread platform([holder, &list] { deliverSaveFileAnswer(holder, list, ""); });
    platform.join();
    EXPECT_TRUE(watched.expired()) << "the callback released the last reference";
}

}  // namespace
