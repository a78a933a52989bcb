#pragma once

// Tests that talk to the loopback HTTPS server. One server serves a whole
// test suite; each test starts with no routes, an empty request log and the
// server's certificate authority trusted through the transfer's test seam.

#include "LoopbackHttpsServer.h"

#include "update/https/HttpsTestTrust.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LoopbackHttpsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<TestSupport::LoopbackHttpsServer>(); }

    static void TearDownTestSuite()
    {
        OnlineUpdate::setCertificateAuthorityForTesting("");
        server_.reset();
    }

    void SetUp() override
    {
        server().clearRoutes();
        server().forgetRequests();
        OnlineUpdate::setCertificateAuthorityForTesting(server().certificateAuthority().string());
    }

    static TestSupport::LoopbackHttpsServer& server() { return *server_; }

    // Serves `bytes` bytes at `path` in pieces of 1000, with a pause between
    // them, so that the client sees several chunks.
    static void serveSlowly(const std::string& path, std::size_t bytes)
    {
        TestSupport::LoopbackResponse slow;
        slow.body = std::string(bytes, 's');
        slow.chunkBytes = 1000;
        slow.delayMs = 20;
        server().route(path, {slow});
    }

    // The (received, expected) pairs a progress function heard.
    using ProgressCalls = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

    static std::function<bool(std::uint64_t, std::uint64_t)> recordInto(ProgressCalls& calls)
    {
        return [&calls](std::uint64_t received, std::uint64_t expected) {
            calls.emplace_back(received, expected);
            return true;
        };
    }

    // Every call told the same expected size, the received bytes never went
    // back, and the last call told the whole body.
    static void expectSteadyProgress(const ProgressCalls& calls, std::uint64_t total, std::uint64_t expected)
    {
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().first, total);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, expected);
            if (i > 0) {
                EXPECT_GE(calls[i].first, calls[i - 1].first);
            }
        }
    }

private:
    static inline std::unique_ptr<TestSupport::LoopbackHttpsServer> server_;
};
