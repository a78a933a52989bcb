#pragma once

// Drives the real program from inside: a list of named steps run at the
// engine's frame ends, each doing its action once and then waiting, frame
// by frame, for its condition within a frame budget. Input is pushed as SDL
// events, so the next frame's event pump delivers it like a user's. Every
// frame is read back; a step that runs out of frames is named in the
// failure, its last frame is written as a PNG and the program is asked to
// quit.
#include "engine/Engine.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Element;

namespace PlayTest {

// One read-back frame: ARGB words, rows from the top.
struct PlayFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    // 0xRRGGBB; a colour no draw makes outside the frame.
    std::uint32_t rgb(int x, int y) const;
};

struct PlayStep {
    std::string name;
    std::function<void()> act;    // once, at the end of the step's first frame; may be empty
    std::function<bool()> done;   // asked at the end of every later frame
    int frameBudget = 300;
};

class PlayDriver {
public:
    // PNGs of failed steps go to `outputFolder`, named after `runName`.
    PlayDriver(std::filesystem::path outputFolder, std::string runName);
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    void add(PlayStep step);
    // Installs the frame hook; the steps run as the program draws frames.
    void install();
    void uninstall();

    // "" when every step passed; else the first failure, naming its step.
    const std::string& failure() const { return failure_; }
    bool finished() const { return steps_.empty(); }
    // The names of the steps still waiting (the first is the current one).
    std::vector<std::string> remainingSteps() const;
    // The frame being ended, read back on first use in each frame (a
    // read-back per frame would slow the run down).
    const PlayFrame& lastFrame();
    std::uint64_t framesSeen() const { return framesSeen_; }
    // Where a failed step's frame went; empty while none failed.
    const std::filesystem::path& failureImage() const { return failureImage_; }
    // Marks the current step failed with `why` (called from a step's
    // condition when waiting on makes no sense).
    void fail(const std::string& why);

private:
    void onFrame(Engine& engine);
    void writeFailureImage();

    std::filesystem::path outputFolder_;
    std::string runName_;
    std::deque<PlayStep> steps_;
    bool acted_ = false;
    int framesInStep_ = 0;
    std::uint64_t framesSeen_ = 0;
    PlayFrame frame_;
    Engine* engine_ = nullptr;
    bool frameRead_ = false;
    std::string failure_;
    std::filesystem::path failureImage_;
};

// ---- The element tree of the running program ----

// The first element named `name` (depth first, over every loop on the run
// stack from the top down); a panel built from a menu file also answers
// for the components the file names. Null when none.
Element* findElement(const std::string& name);
Element* findElementBelow(Element& root, const std::string& name);
// Whether the element and all its ancestors are visible.
bool isShown(const Element& element);

// ---- Input ----

void clickAt(int x, int y, std::uint8_t button = 1);
void clickOn(const Element& element, std::uint8_t button = 1);
void pointAt(int x, int y);
void pressKey(int scancode);
void requestWindowClose();

// The folder for the test's output files: $VESKARA_TEST_OUTPUT_DIR when
// set, else "test-output" in the working folder.
std::filesystem::path testOutputFolder();

}  // namespace PlayTest
