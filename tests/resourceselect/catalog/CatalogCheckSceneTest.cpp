// The online catalog check of the selection scene over the loopback server:
// which addresses it asks and in what order, the mirror list and its cache,
// what the status line says for each outcome, what it logs, and the cases in
// which no check starts.
#include "CatalogSceneFixture.h"

#include "resourceselect/scene/ResourceSelectLayout.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace CatalogSceneTest {
namespace {

// A resource catalog with the single entry alpha, for tests that only need some catalog to be
// accepted.
const std::string kResourceCatalog = CatalogText::head() + CatalogText::resource("alpha");

TEST_F(CatalogCheckTest, WithoutAnyAddressNoCheckStarts)
{
    // Nothing calls configure here, so the scene has no address to ask. It must settle on
    // Unavailable without creating a runner, and the server must see no request.
    const auto s = checkedScene();
    EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    EXPECT_EQ(s->catalogStatus(), Status::Unavailable);
    EXPECT_EQ(s->statusText(), "未配置资源和主程序在线目录，当前资源仍可直接进入");
    EXPECT_TRUE(server().requests().empty());
}

// A list the server gives is stored unchanged, up to the 64 KiB the list may
// have, and its catalog addresses are used.
TEST_F(CatalogCheckTest, AGoodMirrorListIsCachedByteForByte)
{
    // 0 leaves the list at its natural length, and 65536 pads it to exactly the largest accepted
    // size. The second round also finds the first round's cache in place and has to replace it.
    for (const std::size_t padTo : {std::size_t{0}, std::size_t{65536}}) {
        SCOPED_TRACE(padTo);
        server().forgetRequests();
        // The list ends in a line break, so the semicolon opens an INI comment on a line of its
        // own. The padding only lengthens that comment, and the addresses stay as they were.
        std::string list = sourceList(server().url("/mirror/catalog.ini")) + ";";
        if (padTo != 0)
            list.resize(padTo, 'x');
        server().serveBytes("/sources.ini", list);
        server().serveBytes("/mirror/catalog.ini", kResourceCatalog);
        configure(server().url("/sources.ini"), "", "");
        const auto s = checkedScene();
        EXPECT_EQ(s->catalogStatus(), Status::Ready) << s->statusText();
        EXPECT_EQ(cachedList(), list);
        // Comparing the whole sequence shows that the list is fetched before the catalog it names
        // and that nothing is asked twice.
        EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/sources.ini", "/mirror/catalog.ini"}));
    }
}

// A list that is too large or does not arrive leaves the cached one in use
// and untouched.
TEST_F(CatalogCheckTest, ABadMirrorListFallsBackToTheCache)
{
    const std::string cached = sourceList(server().url("/cached/catalog.ini"));
    server().serveBytes("/cached/catalog.ini", kResourceCatalog);
    std::string tooLarge = sourceList(server().url("/fresh/catalog.ini")) + ";";
    // One byte over the accepted 65536. The list is otherwise well formed and names
    // /fresh/catalog.ini, so a request for that path would reveal that the oversized list had been
    // used.
    tooLarge.resize(65537, 'x');
    struct {
        const char* name;
        std::function<void()> serveList;
    } cases[] = {
        {"65537 bytes", [&] { server().serveBytes("/sources.ini", tooLarge); }},
        {"HTTP 500", [&] { server().serveBytes("/sources.ini", "down", 500); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().forgetRequests();
        // The cache is written anew for each case, so a case that damaged it could not affect the
        // next one.
        folder.writeFile("prefs/update/source.ini", cached);
        c.serveList();
        configure(server().url("/sources.ini"), "", "");
        const auto s = checkedScene();
        EXPECT_EQ(s->catalogStatus(), Status::Ready) << s->statusText();
        // The fresh list is still tried first. Only after it fails does the check turn to the
        // address in the cached list.
        EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/sources.ini", "/cached/catalog.ini"}));
        EXPECT_EQ(cachedList(), cached);
    }
}

TEST_F(CatalogCheckTest, AConfiguredAddressInTheListIsAskedOnceAtItsPlace)
{
    const std::string configured = server().url("/b/catalog.ini");
    // Neither /a nor /b is served, so the check has to walk on to /c. The address /b is both
    // configured and second in the list, and must be asked once, between the other two, not first
    // or again at the end.
    server().serveBytes("/sources.ini", sourceList(server().url("/a/catalog.ini") + "," + configured + "," +
                                                   server().url("/c/catalog.ini")));
    server().serveBytes("/c/catalog.ini", kResourceCatalog);
    configure(server().url("/sources.ini"), configured, "");
    const auto s = checkedScene();
    EXPECT_EQ(s->catalogStatus(), Status::Ready);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/sources.ini", "/a/catalog.ini", "/b/catalog.ini",
                                                          "/c/catalog.ini"}));
    // Three addresses were candidates, but only the one that delivered a usable catalog is kept as
    // the scene's source.
    ASSERT_EQ(s->resourceCatalogSources().catalogUrls.size(), 1u);
    EXPECT_EQ(s->resourceCatalogSources().catalogUrls[0], server().url("/c/catalog.ini"));
}

class CatalogCheckOutcomes : public CatalogCheckTest {
public:
    // Serves `resource` and `application` (when not empty) and names them
    // in the collection; an empty body leaves the path unserved (404).
    void catalogs(const std::string& resource, const std::string& application)
    {
        std::string resourceUrl;
        std::string applicationUrl;
        // A dash means that no address is configured at all, which differs from an empty body:
        // there the address is configured, but nothing is served at it. With the dash the URL
        // stays empty and configure leaves its line out.
        if (resource != "-") {
            resourceUrl = server().url("/r.ini");
            if (!resource.empty())
                server().serveBytes("/r.ini", resource);
        }
        if (application != "-") {
            applicationUrl = server().url("/app.ini");
            if (!application.empty())
                server().serveBytes("/app.ini", application);
        }
        configure("", resourceUrl, applicationUrl);
    }
    void refusedResourceCatalog() { configure("", server().refusedUrl("/r.ini"), ""); }
};

// One row of the outcome table. The arrange function runs on the fixture after the routes are
// cleared and before the scene starts. The logLine is searched for as a substring, so a row may
// give just the beginning of the line when the counts don't matter to it.
struct OutcomeCase {
    const char* name;
    std::function<void(CatalogCheckOutcomes&)> arrange;
    Status status;
    std::string text;
    bool programUpdate;
    std::string logLine;
};

TEST_F(CatalogCheckOutcomes, StatusLinesAndLogLines)
{
    // One installed pack the catalog lists and one it does not; the catalog
    // has one more game, and a resource-only one that is never counted.
    pack("a", manifest("alpha", "Version=1.0\n"));
    pack("b", manifest("local-only"));
    // Against the two installed packs, alpha is the one local match and beta the one online-only
    // game. The resource-only gamma appears in neither number, yet it is part of the total, so the
    // log line says resources=3, local-matches=1 and online-only=1.
    const std::string threeEntries = CatalogText::head() + CatalogText::resource("alpha") +
                                     CatalogText::resource("beta") +
                                     CatalogText::resource("gamma", "ResourceOnly=true\n");
    const std::string oneGame = CatalogText::head() + CatalogText::resource("beta");
    // The size of 0 is what the parser objects to, and the status line names the entry as
    // Resource.x.Size.
    const std::string withIssue = CatalogText::head() + CatalogText::resource("x", "", 0);
    // The status line keeps 128 characters of the section name: "Resource." takes 9 of them, which
    // leaves 119 of the 1000 letters before the ellipsis. The key after the name is still shown in
    // full.
    const std::string hostile = CatalogText::head() + CatalogText::resource(std::string(1000, 'S'));
    const std::string readyLog = "ResourceSelectScene: online catalogs ready (resource-ready=";
    const std::string failedLog = "ResourceSelectScene: online catalog checks failed (resource-status=";
    // The program cases compare with a current version of 1.2.7: 1.2.8 is newer and is the only
    // one that sets the update flag, 1.2.7 is the same and 1.0.0 is older. They have to be revised
    // when that version changes. A missing application catalog does not spoil a good resource
    // catalog, so the status remains Ready. The status numbers in the failure lines are compared
    // as text.
    const OutcomeCase cases[] = {
        {"both catalogs, a newer program", [&](auto& t) { t.catalogs(threeEntries, applicationCatalog("1.2.8")); },
         Status::Ready, "检查完成：1 个本地资源可获取线上版本，1 个线上资源尚未安装；线上主程序：1.2.8，高于当前版本", true,
         readyLog + "1, application-ready=1, resources=3, local-matches=1, online-only=1)"},
        {"only the application catalog, the same version", [&](auto& t) { t.catalogs("-", applicationCatalog("1.2.7")); },
         Status::Ready, "检查完成：未配置资源目录；线上主程序：1.2.7，与当前版本一致，无需更新；可选重装", false,
         readyLog + "0, application-ready=1, resources=0, local-matches=0, online-only=0)"},
        {"an older program", [&](auto& t) { t.catalogs("-", applicationCatalog("1.0.0")); }, Status::Ready,
         "检查完成：未配置资源目录；线上主程序：1.0.0，低于当前版本，无需更新；可选重装", false, readyLog},
        {"no release for this target",
         [&](auto& t) { t.catalogs("-", CatalogText::head("ProgramTargets=windows\n") + CatalogText::program("windows")); },
         Status::Ready, "检查完成：未配置资源目录；线上暂未提供当前平台主程序", false, readyLog},
        {"the application catalog missing", [&](auto& t) { t.catalogs(oneGame, ""); }, Status::Ready,
         "检查完成：0 个本地资源可获取线上版本，1 个线上资源尚未安装；主程序目录检查失败", false,
         readyLog + "1, application-ready=0, resources=1, local-matches=0, online-only=1)"},
        {"no application address", [&](auto& t) { t.catalogs(oneGame, "-"); }, Status::Ready,
         "检查完成：0 个本地资源可获取线上版本，1 个线上资源尚未安装；未配置主程序目录", false, readyLog},
        {"a resource catalog with issues", [&](auto& t) { t.catalogs(withIssue, "-"); }, Status::Unavailable,
         "在线目录格式错误：Resource.x.Size", false,
         failedLog + "0, resource-issues=1, application-status=3, application-issues=0)"},
        {"a hostile section name is cut", [&](auto& t) { t.catalogs(hostile, "-"); }, Status::Unavailable,
         "在线目录格式错误：Resource." + std::string(119, 'S') + "….Game.Id", false, failedLog},
        {"HTTP 404", [&](auto& t) { t.catalogs("", "-"); }, Status::Unavailable, "服务器返回错误（HTTP 404）", false,
         failedLog + "7, resource-issues=0, application-status=3, application-issues=0)"},
        {"a refused connection", [&](auto& t) { t.refusedResourceCatalog(); }, Status::Unavailable,
         "网络连接中断或超时。请确认 Wi-Fi 或移动网络可上网，再重试。", false, failedLog + "6,"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Routes from an earlier case would otherwise still answer. The HTTP 404 case depends on
        // this, since it configures /r.ini without serving it.
        server().clearRoutes();
        c.arrange(*this);
        const auto s = checkedScene();
        EXPECT_EQ(s->catalogStatus(), c.status);
        EXPECT_EQ(s->statusText(), c.text);
        EXPECT_EQ(s->programUpdateAvailable(), c.programUpdate);
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        // The poll in checkedScene has collected the result by now, and whatever the outcome the
        // scene must have let its runner go.
        EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    }
}

TEST_F(CatalogCheckTest, ARunnerThatCannotStartSaysSo)
{
    configure("", server().url("/r.ini"), "");
    // The hook throws at the point where the worker thread would start, so the task never runs and
    // no request can go out. The fixture's TearDown removes the hook again, which keeps it from
    // breaking later tests.
    GameLoading::ExclusiveLoadingRunner::setThreadStartHookForTesting([] { throw std::runtime_error("no thread"); });
    const auto s = checkedScene();
    EXPECT_EQ(s->catalogStatus(), Status::Unavailable);
    EXPECT_EQ(s->statusText(), "无法启动在线检查，当前资源仍可直接进入");
    EXPECT_TRUE(server().requests().empty());
}

// A stalled catalog keeps the check running: a second request, a request
// while an install task runs and one while a dialog is up start nothing.
TEST_F(CatalogCheckTest, RequestsWhileBusyDoNothing)
{
    stallingCatalog();
    ASSERT_TRUE(startManager());
    const auto s = makeScene();
    s->start();
    // The pointer is kept for comparison: if the second request replaced the check, the scene
    // would hold a different runner.
    GameLoading::ExclusiveLoadingRunner* running = Access::catalogCheckRunner(*s);
    ASSERT_NE(running, nullptr);
    s->requestOnlineCatalogCheck();
    EXPECT_EQ(Access::catalogCheckRunner(*s), running);
    s->freeResource();  // cancels and joins the stalled check
    EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    // Replaces the stalling route at the same address, so the restarted scene can finish its check
    // without being configured again.
    server().serveBytes("/stall.ini", kResourceCatalog);

    s->start();
    finishCheck(*s);
    // Drops the requests of the two checks so far, so the empty list expected further down covers
    // only the blocked attempts.
    server().forgetRequests();
    std::atomic<bool> release{false};
    s->setInstallRunner(busyInstallRunner(release));
    s->requestOnlineCatalogCheck();
    EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    // Letting a runner go joins its worker, so the busy task is released before the scene drops
    // it.
    release = true;
    s->setInstallRunner(nullptr);

    // The mode is set directly, without opening a dialog, because the mode alone must be enough to
    // hold back the check.
    Access::dialogMode(*s) = Access::Mode::Confirm;
    s->requestOnlineCatalogCheck();
    EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    Access::dialogMode(*s) = Access::Mode::None;
    EXPECT_TRUE(server().requests().empty());

    // The counterpart to the refusals above: with no install task and no dialog, the same call
    // does start a check. Without this step, a request that never did anything would pass too.
    s->requestOnlineCatalogCheck();
    EXPECT_NE(Access::catalogCheckRunner(*s), nullptr);
    s->freeResource();
}

TEST_F(CatalogCheckTest, QuittingDuringAStalledCheckReturnsAfterTheTaskStopped)
{
    stallingCatalog();
    ASSERT_TRUE(startManager());
    const auto s = makeScene();
    // The quit comes once the server has stalled the catalog in mid-body.
    const std::uint32_t result = runScript(s, {ScriptFrame{}, ScriptFrame{{}, 16, [&] {
                                                                   // Without this wait the quit could arrive before the
                                                                   // worker had sent its request, and the test would no
                                                                   // longer cover a transfer that is under way.
                                                                   // Yielding lets the server and worker threads go on
                                                                   // meanwhile.
                                                                   while (!server().stallAnnounced("/stall.ini"))
                                                                       std::this_thread::yield();
                                                                   engine.pushEvent(makeEvent(AEventType::Quit, 0, 0, 0));
                                                               }},
                                                ScriptFrame{}, ScriptFrame{}});
    EXPECT_EQ(result, ResourceSelectScene::kQuitResult);
    // The run may only return once the check is cancelled and its runner gone. The single request
    // expected below also shows that the cancelled download is not tried again.
    EXPECT_EQ(Access::catalogCheckRunner(*s), nullptr);
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/stall.ini"});
}

TEST_F(CatalogCheckTest, TheCheckUpdatesButtonFollowsTheState)
{
    const auto s = checkedScene();
    const auto button = Access::checkUpdatesButton(*s);
    // The screen widths at which the layout makes the action bar's buttons
    // exactly 108 pixels wide (the narrowest wide ones) and as wide as they
    // get below that (the layout may skip 107).
    const auto buttonWidthAt = [&](int width) {
        Access::computeLayout(*s, width, 720);
        return resourceSelectTopRow(Access::layout(*s), false).exit.w;
    };
    // Zero stands for not found. The two assertions after the search stop the test if the layout
    // no longer yields such widths between 320 and 1600.
    int wideScreen = 0;
    int narrowScreen = 0;
    int widestNarrow = 0;
    for (int width = 320; width <= 1600; ++width) {
        const int buttonWidth = buttonWidthAt(width);
        if (buttonWidth == 108 && wideScreen == 0)
            wideScreen = width;
        // The strict comparison keeps the first screen width that reaches the widest narrow
        // button, so the short captions are tried right at the edge of the wide form.
        if (buttonWidth < 108 && buttonWidth > widestNarrow) {
            widestNarrow = buttonWidth;
            narrowScreen = width;
        }
    }
    ASSERT_NE(wideScreen, 0);
    ASSERT_NE(narrowScreen, 0);
    // At 108 pixels or more the button shows the long caption at size 17, and below that the short
    // one at size 12. Only a running check makes it inactive; a failed one leaves it usable, so
    // the player can try again.
    struct {
        Status status;
        bool wide;
        const char* caption;
        int fontSize;
        bool interactive;
    } cases[] = {
        {Status::Checking, true, "正在检查更新", 17, false}, {Status::Checking, false, "检查中", 12, false},
        {Status::Ready, true, "重新检查更新", 17, true},     {Status::Ready, false, "查更新", 12, true},
        {Status::Unavailable, true, "重新检查更新", 17, true}, {Status::NotStarted, true, "检查更新", 17, true},
        {Status::NotStarted, false, "查更新", 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The status has to be set before the layout is computed, because in this loop
        // computeLayout is the only call that brings the button up to date.
        Access::catalogStatus(*s) = c.status;
        Access::computeLayout(*s, c.wide ? wideScreen : narrowScreen, 720);
        EXPECT_EQ(button->caption.text, c.caption);
        EXPECT_EQ(button->fontSize(), c.fontSize);
        EXPECT_EQ(button->inputEnabled != 0, c.interactive);
    }
    // Not while a dialog, the settings page or an import's package picker is up.
    Access::catalogStatus(*s) = Status::Ready;
    // Each entry switches one blocking condition on or off and leaves the others alone. The status
    // is Ready throughout, which by itself allows input, so a disabled button can only come from
    // the blocker.
    const std::function<void(bool)> blockers[] = {
        [&](bool on) { Access::dialogMode(*s) = on ? Access::Mode::Confirm : Access::Mode::None; },
        [&](bool on) { Access::displaySettingsOpen(*s) = on; },
        [&](bool on) { Access::importPending(*s) = on; },
    };
    for (const auto& block : blockers) {
        block(true);
        // The blockers write the scene's state directly, which does not touch the button, so it
        // has to be refreshed after each change.
        s->refreshCheckUpdatesButton();
        EXPECT_FALSE(button->inputEnabled);
        block(false);
        s->refreshCheckUpdatesButton();
        // Checking the way back shows that the condition was the sole cause, and that it is not
        // carried into the next round.
        EXPECT_TRUE(button->inputEnabled);
    }
}

}  // namespace
}  // namespace CatalogSceneTest
