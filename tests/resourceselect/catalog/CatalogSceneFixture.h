#pragma once

// The online catalog check tests: the selection scene on the offscreen
// element loop, its collection's "resources.ini" naming addresses on the
// loopback HTTPS server (one server per test program, its certificate
// authority trusted through the transfer's test seam), the preference
// folder in the test's temporary folder.
#include "../scene/SceneFixture.h"

#include "../../update/CatalogTextBuilder.h"
#include "LoopbackHttpsServer.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "update/https/HttpsTestTrust.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CatalogSceneTest {

using namespace SceneTest;
using Status = OnlineCatalogStatus;

// A mirror source list naming these catalog URLs (comma lists).
inline std::string sourceList(const std::string& resourceUrls, const std::string& applicationUrls = "")
{
    return "[Sources]\nSchemaVersion=1\nResourceCatalogUrls=" + resourceUrls +
           "\nApplicationCatalogUrls=" + applicationUrls + "\n";
}

// An application catalog whose "linux" release has this version.
inline std::string applicationCatalog(const std::string& version)
{
    return CatalogText::head("ProgramTargets=linux\n") + CatalogText::program("linux", version);
}

class CatalogCheckTest : public SceneLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<TestSupport::LoopbackHttpsServer>(); }
    static void TearDownTestSuite()
    {
        OnlineUpdate::setCertificateAuthorityForTesting("");
        server_.reset();
    }
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        server().clearRoutes();
        server().forgetRequests();
        OnlineUpdate::setCertificateAuthorityForTesting(server().certificateAuthority().string());
    }
    void TearDown() override
    {
        GameLoading::ExclusiveLoadingRunner::setThreadStartHookForTesting({});
        SceneLoopTest::TearDown();
    }

    static TestSupport::LoopbackHttpsServer& server() { return *server_; }

    // The collection's addresses (empty ones left out).
    void configure(const std::string& updateSource, const std::string& resourceCatalog,
                   const std::string& applicationCatalogUrl)
    {
        std::string text = "[Collection]\n";
        if (!updateSource.empty())
            text += "UpdateSourceUrl=" + updateSource + "\n";
        if (!resourceCatalog.empty())
            text += "ResourceCatalogUrl=" + resourceCatalog + "\n";
        if (!applicationCatalogUrl.empty())
            text += "ApplicationCatalogUrl=" + applicationCatalogUrl + "\n";
        folder.writeFile("packs/resources.ini", text);
    }

    // The only address: a resource catalog that stops in mid-body and waits.
    void stallingCatalog()
    {
        TestSupport::LoopbackResponse stall;
        stall.body = std::string(2000, '[');
        stall.stallAfter = 100;
        server().route("/stall.ini", {stall});
        configure("", server().url("/stall.ini"), "");
    }
    // Starts the manager and the scene, waits for the check's worker and
    // collects it; the log of the whole start is kept in `log`.
    std::shared_ptr<ResourceSelectScene> checkedScene(const std::string& preferredId = "")
    {
        EXPECT_TRUE(startManager());
        auto made = makeScene(preferredId);
        testing::internal::CaptureStderr();
        made->start();
        finishCheck(*made);
        log = testing::internal::GetCapturedStderr();
        return made;
    }
    static void finishCheck(ResourceSelectScene& s)
    {
        if (GameLoading::ExclusiveLoadingRunner* runner = Access::catalogCheckRunner(s))
            runner->waitForWorker();
        s.pollOnlineCatalogCheck();
    }
    // The request paths the server saw, in order.
    static std::vector<std::string> requestedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : server().requests())
            paths.push_back(request.path);
        return paths;
    }
    std::string cachedList() const { return folder.readFile("prefs/update/source.ini"); }
    bool cacheExists() const { return std::filesystem::exists(folder / "prefs/update/source.ini"); }

    std::string log;

private:
    static inline std::unique_ptr<TestSupport::LoopbackHttpsServer> server_;
};

}  // namespace CatalogSceneTest
