#pragma once

#include <filesystem>

namespace TestSupport {

// Makes sure SDL runs without a display or sound card, whatever the caller's
// environment says. Called by the test main before any test runs.
void selectHeadlessDrivers();

// RAII guard around SDL's video and audio subsystems for tests that need a
// window or renderer before the engine facade is involved.
class HeadlessSdl {
public:
    HeadlessSdl();
    ~HeadlessSdl();
    HeadlessSdl(const HeadlessSdl&) = delete;
    HeadlessSdl& operator=(const HeadlessSdl&) = delete;

    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// The sample collection the build writes (see tools/samplegen).
std::filesystem::path sampleAssetsRoot();

}  // namespace TestSupport
