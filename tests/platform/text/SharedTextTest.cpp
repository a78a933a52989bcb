// The shared text: copies read the same characters from one block, writes
// replace the whole text, the empty text holds nothing, and it compares
// with every kind of string as its characters do.
#include "platform/text/SharedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(SharedText, CopiesShareTheCharactersAndWritesReplaceThemWhole)
{
    SharedText original(std::string("fly/magic-of-a-long-name.ini"));
    SharedText copy = original;
    EXPECT_EQ(copy.c_str(), original.c_str()) << "a copy reads the same characters";

    copy = "other.ini";
    EXPECT_EQ(copy, "other.ini");
    EXPECT_EQ(original, "fly/magic-of-a-long-name.ini") << "writing a copy leaves the original";

    SharedText moved = std::move(original);
    EXPECT_EQ(moved, "fly/magic-of-a-long-name.ini");
    EXPECT_TRUE(original.empty()) << "a moved-from text is empty";  // NOLINT(bugprone-use-after-move)

    const SharedText& same = moved;
    moved = same;  // assigning a text to itself keeps it
    EXPECT_EQ(moved.str(), "fly/magic-of-a-long-name.ini");
}

TEST(SharedText, EmptyTextsHoldNothingAndReadAsTheEmptyString)
{
    for (const SharedText& text : {SharedText(), SharedText(""), SharedText(std::string()),
                                   SharedText(std::string_view()), SharedText(static_cast<const char*>(nullptr))}) {
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.size(), 0u);
        EXPECT_EQ(text.str(), std::string());
        EXPECT_STREQ(text.c_str(), "");
        EXPECT_EQ(text, SharedText());
    }
}

TEST(SharedText, ComparesAndConvertsAsItsCharacters)
{
    const SharedText text("Ball.ini");
    EXPECT_EQ(text, std::string("Ball.ini"));
    EXPECT_EQ(text, std::string_view("Ball.ini"));
    EXPECT_EQ(std::string("Ball.ini"), text);
    EXPECT_EQ(text, SharedText("Ball.ini")) << "equal characters in different blocks";
    EXPECT_NE(text, "ball.ini");
    EXPECT_NE(text, SharedText());

    const std::string& asString = text;
    const std::string_view asView = text;
    EXPECT_EQ(asString, "Ball.ini");
    EXPECT_EQ(asView, "Ball.ini");
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(std::string("ini/magic/") + text.str(), "ini/magic/Ball.ini");
}

// Copies made and dropped on several threads at once leave the text whole
// (the sanitizer build sees a lost or doubled release).
TEST(SharedText, CopiesOnSeveralThreadsKeepTheTextAlive)
{
    SharedText shared(std::string(64, 'x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                const SharedText copy = shared;
                if (copy.size() != 64)
                    ADD_FAILURE() << "a copy lost its characters";
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.str(), std::string(64, 'x'));
}

}  // namespace
