/*
 * Checks that loadRuntimeSession either loads an editor-run session whole or refuses it with an
 * exact failure and nothing else filled in. EditorRunSessionBuilder writes a valid session into a
 * temporary folder; a refusal test damages one thing, calls the loader and compares stage, status,
 * code, message, field and path. Open descriptors are counted around these loads, and the table of
 * refusals also compares the folder tree, so a leaked handle or a write to the session makes a
 * test fail. The last two tests cover what a good load returns and what it leaves to a later step.
 */
#include "EditorRunSessionBuilder.h"
#include "editorrun/RuntimeSession.h"
#include "editorrun/SessionFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using EditorRun::DescriptorStatus;
using EditorRun::RuntimeSession;
using EditorRun::SessionFailureStage;
using TestSupport::EditorRunSessionBuilder;

constexpr const char* kReadFailed = "editor_run.descriptor.read_failed";
constexpr const char* kIsolation = "editor_run.isolation.unavailable";
constexpr const char* kNotRegular = "Editor-run descriptor cannot be opened as a regular file";
constexpr const char* kOutputMessage =
    "Editor-run private output directory must be an existing directory inside the session root";
constexpr const char* kDistinct = "Editor-run private output directories must be distinct";
constexpr const char* kDiagnostics =
    "Editor-run diagnostic outputs must be distinct files in their private output directory";
constexpr const char* kContractUnreadable = "Editor-run resource-routing contract cannot be read";

// The serialized descriptor with one member text replaced.
void editDescriptor(EditorRunSessionBuilder& s, const std::string& from, const std::string& to)
{
    std::ifstream in(s.descriptorPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Looks for the exact serialized text, so the caller has to give quotes and colon without
    // blanks, and just the first match is replaced. If it is absent, the ASSERT leaves this helper
    // with the file unchanged and the test is marked as failed.
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    s.writeText(s.descriptorName, text);
}

// A refused session carries its failure and nothing else: descriptor, paths and origins are as in
// a new object and the identities are zero, so that no caller can go on with half a session.
void expectNothingLoaded(const RuntimeSession& session)
{
    EXPECT_EQ(session.descriptor, EditorRun::Descriptor{});
    EXPECT_TRUE(session.descriptorPath.empty());
    EXPECT_TRUE(session.sessionRoot.empty());
    EXPECT_TRUE(session.diagnosticsDirectory.empty());
    EXPECT_TRUE(session.runtimeTracePath.empty());
    for (const FileIdentity& identity : session.outputIdentities)
        EXPECT_FALSE(identity.valid || identity.inode || identity.device || identity.linkCount);
    EXPECT_TRUE(session.traceOverlayOrigins.empty());
}

struct Expected {
    SessionFailureStage stage;
    // The number tells the cause: 1 path not absolute, 2 cannot be opened, 3 changed while read, 4
    // too large, 5 not a regular file with a single name, 6 content refused, 7 outputs that clash
    // or a log outside its folder, 8 output folder missing, linked or not inside the session, 9
    // contract.
    std::int32_t status;
    std::string code;
    std::string message;
    std::string field;
    fs::path path;
    DescriptorStatus descriptorStatus = DescriptorStatus::Ok;
    // Line and column count from 1 and stay 0 unless the JSON text itself is malformed.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

using ExpectedOf = std::function<Expected(const EditorRunSessionBuilder&)>;

ExpectedOf descriptorNotOpened(std::int32_t status)
{
    return [status](const EditorRunSessionBuilder& s) {
        return Expected{SessionFailureStage::DescriptorRead, status, kReadFailed, kNotRegular, "", s.descriptorPath()};
    };
}

Expected diagnosticsRefused(const EditorRunSessionBuilder& s)
{
    // The path is the diagnostics folder and the field is diagnosticsPath even when the log file
    // is the one at fault.
    return Expected{SessionFailureStage::Isolation, 7, kIsolation, kDiagnostics, "diagnosticsPath", s.at("diagnostics")};
}

Expected contractUnreadable(const EditorRunSessionBuilder& s)
{
    return Expected{SessionFailureStage::Isolation, 9, kIsolation, kContractUnreadable, "resourceRoutingContract",
                    s.at("resource-routing-contract.json")};
}

// Writes the descriptor again after `change`; returns its path.
std::function<fs::path(EditorRunSessionBuilder&)> rewritten(std::function<void(EditorRunSessionBuilder&)> change)
{
    return [change](EditorRunSessionBuilder& s) {
        // The descriptor goes to disk after the change, since the change edits the builder's copy
        // in memory.
        change(s);
        s.writeDescriptor();
        return s.descriptorPath();
    };
}

// Does `change` to the written session; returns the descriptor's path.
std::function<fs::path(EditorRunSessionBuilder&)> changed(std::function<void(EditorRunSessionBuilder&)> change)
{
    return [change](EditorRunSessionBuilder& s) {
        // The descriptor is not written again here: that would undo a change made to run.json
        // itself.
        change(s);
        return s.descriptorPath();
    };
}

// Each row starts from a session that the builder wrote in full. The change function damages it
// and gives the path to load; the expected function then computes the failure from the builder.
// The letters group rows by the check that refuses them, from the path text (A) to the contract (K
// and L).
TEST(RuntimeSessionLoader, RefusesEachUnsafeOrBrokenSessionWithoutTouchingIt)
{
    using Stage = SessionFailureStage;
    const struct {
        const char* what;
        // Changes the written session; returns the path to load.
        std::function<fs::path(EditorRunSessionBuilder&)> change;
        // Computed from the builder, whose temporary folder is known only then.
        std::function<Expected(const EditorRunSessionBuilder&)> expected;
    } cases[] = {
        {"A relative path", [](auto&) { return fs::path("S/run.json"); },
         [](auto&) {
             return Expected{Stage::DescriptorValidation, 1, "editor_run.path.unsafe",
                             "Editor-run descriptor path must be absolute", "descriptorPath", "S/run.json"};
         }},
        {"A empty path", [](auto&) { return fs::path(); },
         [](auto&) {
             return Expected{Stage::DescriptorValidation, 1, "editor_run.path.unsafe",
                             "Editor-run descriptor path must be absolute", "descriptorPath", ""};
         }},
        {"B trailing separator", [](auto& s) { return fs::path(s.descriptorPath().string() + "//"); },
         [](auto& s) {
             // The two separators shrink to one in the reported path. Nothing follows that
             // separator, so there is no file name to open.
             return Expected{Stage::DescriptorRead, 2, kReadFailed,
                             "Editor-run descriptor has no usable parent or file name", "",
                             s.descriptorPath().string() + "/"};
         }},
        {"B bare root", [](auto&) { return fs::path("/"); },
         [](auto&) {
             return Expected{Stage::DescriptorRead, 2, kReadFailed,
                             "Editor-run descriptor has no usable parent or file name", "", "/"};
         }},
        {"C missing session folder", [](auto& s) { return s.dir / "missing" / "./run.json"; },
         [](auto& s) {
             // The session folder is opened before the descriptor in it, so the folder is the path
             // reported, with the dot removed.
             return Expected{Stage::DescriptorRead, 2, kReadFailed, "Editor-run session directory cannot be opened",
                             "", s.dir / "missing"};
         }},
        {"D missing descriptor",
         changed([](EditorRunSessionBuilder& s) {
             s.remove("run.json");
         }),
         descriptorNotOpened(2)},
        {"D linked descriptor",
         changed([](EditorRunSessionBuilder& s) {
             // The link leads to a good descriptor in the same folder; being a link is what
             // refuses it, and with the same status as a missing file.
             fs::rename(s.descriptorPath(), s.at("real.json"));
             s.replaceWithLink("run.json", "real.json");
         }),
         descriptorNotOpened(2)},
        {"D second hard link",
         changed([](EditorRunSessionBuilder& s) {
             // The content is untouched; a second name alone is enough to refuse the file.
             s.addHardLink("run.json");
         }),
         descriptorNotOpened(5)},
        {"D folder",
         changed([](EditorRunSessionBuilder& s) {
             s.replaceWithFolder("run.json");
         }),
         descriptorNotOpened(5)},
        {"D FIFO",
         changed([](EditorRunSessionBuilder& s) {
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
             // loader that waited would hang the test.
             s.replaceWithFifo("run.json");
         }),
         descriptorNotOpened(5)},
        {"E one byte over the limit",
         changed([](EditorRunSessionBuilder& s) {
             // 1048577 is 1 MiB (1048576 bytes) plus one; the loading test below shows that a file
             // exactly at the limit is accepted.
             s.replaceWithFileOfSize("run.json", 1048577);
         }),
         [](auto& s) {
             return Expected{Stage::DescriptorRead, 4, "editor_run.descriptor.too_large",
                             "Editor-run descriptor exceeds the byte limit", "", s.descriptorPath()};
         }},
        {"G bad JSON",
         [](auto& s) {
             s.writeText("run.json", "{\"schemaVersion\":2,\n  \"sessionId\":}");
             return s.at("./run.json");
         },
         [](auto& s) {
             return Expected{Stage::DescriptorValidation, 6, "editor_run.descriptor.invalid", "Expected a JSON value",
                             "", s.descriptorPath(), DescriptorStatus::JsonSyntax, 2, 15};
         }},
        {"G schema version 3",
         changed([](EditorRunSessionBuilder& s) {
             editDescriptor(s, "\"schemaVersion\":2", "\"schemaVersion\":3");
         }),
         [](auto& s) {
             return Expected{Stage::DescriptorValidation, 6, "editor_run.descriptor.unsupported_version",
                             "Unsupported editor-run descriptor schema version", "schemaVersion", s.descriptorPath(),
                             DescriptorStatus::UnsupportedSchemaVersion};
         }},
        {"G map climbing out",
         changed([](EditorRunSessionBuilder& s) {
             editDescriptor(s, "\"maps/start.map\"", "\"../start.map\"");
         }),
         [](auto& s) {
             // The code is the same as for a relative descriptor path, but the status is 6: the
             // file was read and a value in it was refused.
             return Expected{Stage::DescriptorValidation, 6, "editor_run.path.unsafe",
                             "Descriptor resource path is not a strict relative virtual path", "target.map",
                             s.descriptorPath(), DescriptorStatus::InvalidResourcePath};
         }},
        {"G relative host path",
         changed([](EditorRunSessionBuilder& s) {
             editDescriptor(s, "\"logPath\":\"" + s.at("diagnostics/game.log").string() + "\"",
                            "\"logPath\":\"diagnostics/game.log\"");
         }),
         [](auto& s) {
             return Expected{Stage::DescriptorValidation, 6, "editor_run.path.unsafe",
                             "Descriptor host path must be absolute", "logPath", s.descriptorPath(),
                             DescriptorStatus::InvalidHostPath};
         }},
        {"H overlay is the session folder",
         rewritten([](EditorRunSessionBuilder& s) {
             // Inside means below: the session folder itself does not count.
             s.descriptor.overlayRoot = s.session;
         }),
         [](auto& s) { return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.session}; }},
        {"H save outside the session",
         rewritten([](EditorRunSessionBuilder& s) {
             fs::create_directories(s.dir / "elsewhere");
             s.descriptor.isolatedSaveRoot = s.dir / "elsewhere";
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.dir / "elsewhere"};
         }},
        {"H state climbing out through ..",
         rewritten([](EditorRunSessionBuilder& s) {
             fs::create_directories(s.dir / "elsewhere");
             // The text begins with the session folder, but S/../elsewhere becomes a neighbour of
             // S once the dots are resolved, and that normal form is the path reported.
             s.descriptor.applicationStateRoot = s.session / ".." / "elsewhere";
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.dir / "elsewhere"};
         }},
        {"H link as the last element",
         changed([](EditorRunSessionBuilder& s) {
             fs::create_directories(s.at("real-save"));
             // The target is a real folder inside the session; the path is refused because its
             // last element is a link.
             s.replaceWithLink("save", s.at("real-save"));
         }),
         [](auto& s) { return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.at("save")}; }},
        {"H link as a middle element",
         rewritten([](EditorRunSessionBuilder& s) {
             // The path text stays inside the session while the link leads out of it to an
             // existing folder, so a check on the text alone would let it pass.
             fs::create_directories(s.dir / "outside" / "overlay");
             fs::create_directory_symlink(s.dir / "outside", s.at("link"));
             s.descriptor.overlayRoot = s.at("link/overlay");
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.at("link/overlay")};
         }},
        {"H missing diagnostics folder",
         changed([](EditorRunSessionBuilder& s) {
             s.remove("diagnostics");
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 8, kIsolation, kOutputMessage, "outputPaths", s.at("diagnostics")};
         }},
        {"I texts with one normal form",
         rewritten([](EditorRunSessionBuilder& s) {
             // x/../save has the same normal form as the save folder, so two outputs would share
             // one folder; x need not exist.
             s.descriptor.applicationStateRoot = s.session / "x" / ".." / "save";
         }),
         [](auto& s) { return Expected{Stage::Isolation, 7, kIsolation, kDistinct, "outputPaths", s.at("save")}; }},
        {"I one folder by two paths",
         rewritten([](EditorRunSessionBuilder& s) {
             // The trailing separator makes this path differ from diagnostics as text, and it
             // stays in the reported path. Comparing the two path texts is therefore not enough;
             // they have to be recognized as one folder.
             s.descriptor.applicationStateRoot = s.at("diagnostics/");
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 7, kIsolation, kDistinct, "outputPaths", s.at("diagnostics/")};
         }},
        {"J log is the diagnostics file",
         rewritten([](EditorRunSessionBuilder& s) {
             s.descriptor.logPath = s.descriptor.diagnosticsPath;
         }),
         diagnosticsRefused},
        {"J diagnostics named as the trace",
         rewritten([](EditorRunSessionBuilder& s) {
             // runtime-trace.jsonl is the name that runtimeTracePath takes in this folder, so
             // neither the diagnostics nor the log may use it.
             s.descriptor.diagnosticsPath = s.at("diagnostics/runtime-trace.jsonl");
         }),
         diagnosticsRefused},
        {"J log named as the trace",
         rewritten([](EditorRunSessionBuilder& s) {
             s.descriptor.logPath = s.at("diagnostics/runtime-trace.jsonl");
         }),
         diagnosticsRefused},
        {"J log in a subfolder",
         rewritten([](EditorRunSessionBuilder& s) {
             fs::create_directories(s.at("diagnostics/logs"));
             // This log is distinct and below the diagnostics folder, but not directly in it.
             s.descriptor.logPath = s.at("diagnostics/logs/game.log");
         }),
         diagnosticsRefused},
        {"K missing contract",
         changed([](EditorRunSessionBuilder& s) {
             // The contract is required: its absence refuses the session and is not taken as an
             // empty list of origins.
             s.remove("resource-routing-contract.json");
         }),
         contractUnreadable},
        {"K linked contract",
         changed([](EditorRunSessionBuilder& s) {
             fs::rename(s.at("resource-routing-contract.json"), s.at("contract.json"));
             s.replaceWithLink("resource-routing-contract.json", "contract.json");
         }),
         contractUnreadable},
        {"K FIFO contract",
         changed([](EditorRunSessionBuilder& s) {
             s.replaceWithFifo("resource-routing-contract.json");
         }),
         contractUnreadable},
        {"K contract over 1 MiB",
         changed([](EditorRunSessionBuilder& s) {
             s.replaceWithFileOfSize("resource-routing-contract.json", 1048577);
         }),
         contractUnreadable},
        {"L refused contract",
         changed([](EditorRunSessionBuilder& s) {
             // This file is readable but its content is refused. Status, field and path are those
             // of an unreadable contract; only the message differs.
             s.writeText("resource-routing-contract.json", R"({"schemaVersion":2})");
         }),
         [](auto& s) {
             return Expected{Stage::Isolation, 9, kIsolation, "Editor-run resource-routing contract is invalid",
                             "resourceRoutingContract", s.at("resource-routing-contract.json")};
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EditorRunSessionBuilder builder;
        builder.write();
        const fs::path path = row.change(builder);
        const Expected expected = row.expected(builder);
        // Taken after the row's change, so that the later comparison sees only what the loader
        // did.
        const auto before = TestSupport::treeState(builder.dir.path());
        const std::size_t descriptors = TestSupport::openDescriptorCount();

        const RuntimeSession session = EditorRun::loadRuntimeSession(path);

        EXPECT_EQ(session.failure.stage, expected.stage);
        EXPECT_EQ(session.failure.status, expected.status);
        EXPECT_EQ(session.failure.code, expected.code);
        EXPECT_EQ(session.failure.message, expected.message);
        EXPECT_EQ(session.failure.field, expected.field);
        EXPECT_EQ(session.failure.path, expected.path);
        EXPECT_EQ(session.failure.descriptorStatus, expected.descriptorStatus);
        EXPECT_EQ(session.failure.line, expected.line);
        EXPECT_EQ(session.failure.column, expected.column);
        EXPECT_TRUE(session.failed());
        expectNothingLoaded(session);
        // A refusal at whatever step has to close the handles opened up to then.
        EXPECT_EQ(TestSupport::openDescriptorCount(), descriptors);
        EXPECT_EQ(TestSupport::treeState(builder.dir.path()), before);
    }
}

TEST(RuntimeSessionLoader, RefusesADescriptorThatChangesWhileItIsRead)
{
    EditorRunSessionBuilder builder;
    const fs::path path = builder.write();
    const std::size_t descriptors = TestSupport::openDescriptorCount();
    // Runs in the middle of the load and appends a blank. Blanks after the JSON are accepted, as
    // the loading test shows, so the refusal comes from the file changing under the loader and not
    // from its content.
    EditorRun::setSessionReadHookForTesting([&](int) {
        std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    });
    const RuntimeSession session = EditorRun::loadRuntimeSession(path);
    // The hook outlives the call, so it is removed straight after the load; otherwise later loads
    // would still run it with references to locals that are gone.
    EditorRun::setSessionReadHookForTesting({});

    EXPECT_EQ(session.failure.stage, SessionFailureStage::DescriptorRead);
    EXPECT_EQ(session.failure.status, 3);
    EXPECT_EQ(session.failure.code, kReadFailed);
    EXPECT_EQ(session.failure.message, "Editor-run descriptor cannot be read");
    EXPECT_EQ(session.failure.field, "");
    EXPECT_EQ(session.failure.path, path);
    expectNothingLoaded(session);
    EXPECT_EQ(TestSupport::openDescriptorCount(), descriptors);
}

// Reads the identity straight from stat, apart from the loader's own code, so that the two can be
// compared. stat follows links, which makes no difference for the real folders passed here.
FileIdentity folderIdentity(const fs::path& folder)
{
    struct stat info {};
    EXPECT_EQ(::stat(folder.c_str(), &info), 0);
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), 0, static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_nlink), true};
}

TEST(RuntimeSessionLoader, LoadsTheSessionWithNormalPathsIdentitiesAndOrigins)
{
    EditorRunSessionBuilder builder;
    fs::create_directories(builder.at("save/nested"));  // a third link on the save folder
    builder.descriptor.overlayRoot = builder.session / "x" / ".." / "overlay";
    builder.descriptor.logPath = builder.session / "diagnostics" / "." / "game.log";
    builder.contract = R"({"schemaVersion":1,"traceOverlayOrigins":[{"virtualPath":"maps/b.map","rootOrdinal":0},)"
                       R"({"virtualPath":"scripts/a.lua","rootOrdinal":2,"rootKind":"dependency-id","resourcePackId":"Dep1"}]})";
    const fs::path written = builder.write();
    // Exactly at the limit is still read.
    std::ifstream in(written, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Blanks after the JSON leave its meaning alone and bring the file exactly to the limit. The
    // subtraction is unsigned, so the text must not already be longer than that.
    text.append(EditorRun::kMaxDescriptorBytes - text.size(), ' ');
    builder.writeText("run.json", text);
    const std::size_t descriptors = TestSupport::openDescriptorCount();

    const RuntimeSession session = EditorRun::loadRuntimeSession(builder.dir / "S" / "." / "run.json");

    ASSERT_FALSE(session.failed()) << session.failure.code << " " << session.failure.message;
    EXPECT_EQ(session.failure.code, "");
    EXPECT_EQ(session.descriptorPath, written);
    EXPECT_EQ(session.sessionRoot, builder.session);
    EXPECT_EQ(session.diagnosticsDirectory, builder.at("diagnostics"));
    // The loader sets this path from the diagnostics folder and a fixed file name.
    EXPECT_EQ(session.runtimeTracePath, builder.at("diagnostics/runtime-trace.jsonl"));
    EXPECT_EQ(session.descriptor.overlayRoot, builder.at("overlay"));
    EXPECT_EQ(session.descriptor.isolatedSaveRoot, builder.at("save"));
    EXPECT_EQ(session.descriptor.applicationStateRoot, builder.at("application-state"));
    EXPECT_EQ(session.descriptor.diagnosticsPath, builder.at("diagnostics/diagnostics.jsonl"));
    EXPECT_EQ(session.descriptor.logPath, builder.at("diagnostics/game.log"));
    EXPECT_EQ(session.descriptor.sessionId, "session-1");
    EXPECT_EQ(session.descriptor.target.map, "maps/start.map");

    // This is also the order of outputIdentities; the index alone ties an identity to its folder.
    const char* folders[] = {"overlay", "save", "application-state", "diagnostics"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(folders[i]);
        const FileIdentity expected = folderIdentity(builder.at(folders[i]));
        EXPECT_TRUE(session.outputIdentities[i].valid);
        EXPECT_TRUE(identitiesMatch(session.outputIdentities[i], expected));
        EXPECT_EQ(session.outputIdentities[i].linkCount, expected.linkCount);
    }
    // On the usual Unix file systems a folder has one link from its parent, one from its own dot
    // entry and one from the dot-dot entry of each subfolder: 1 + 1 + 1 for save with nested in
    // it.
    EXPECT_EQ(session.outputIdentities[1].linkCount, 3U);

    ASSERT_EQ(session.traceOverlayOrigins.size(), 2U);
    EXPECT_EQ(session.traceOverlayOrigins[0].virtualPath, "maps/b.map");
    EXPECT_FALSE(session.traceOverlayOrigins[0].rootKind);
    EXPECT_EQ(session.traceOverlayOrigins[1].virtualPath, "scripts/a.lua");
    EXPECT_EQ(session.traceOverlayOrigins[1].rootOrdinal, 2U);
    EXPECT_EQ(session.traceOverlayOrigins[1].rootKind, EditorRun::RootKind::DependencyId);
    // The pack id keeps its capital letter; case is set aside only later, when the resource phase
    // binds the origin to a root.
    EXPECT_EQ(session.traceOverlayOrigins[1].resourcePackId, "Dep1");
    EXPECT_EQ(TestSupport::openDescriptorCount(), descriptors);
}

TEST(RuntimeSessionLoader, LeavesNestedOutputFoldersToTheLayout)
{
    // Loading checks containment and distinctness only; the file layout
    // refuses nesting when it is installed.
    EditorRunSessionBuilder builder;
    fs::create_directories(builder.at("overlay/save"));
    // overlay/save lies inside the session and is a different folder from overlay, so it passes
    // both checks although one output contains the other.
    builder.descriptor.isolatedSaveRoot = builder.at("overlay/save");
    const RuntimeSession session = EditorRun::loadRuntimeSession(builder.write());
    EXPECT_FALSE(session.failed()) << session.failure.message;
    EXPECT_EQ(session.descriptor.isolatedSaveRoot, builder.at("overlay/save"));
}

}  // namespace
