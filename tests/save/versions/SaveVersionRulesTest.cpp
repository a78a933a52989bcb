// The engine and the resource rule, each as one table: every refusal with its
// exact text, the passes, the boundaries and the order in which the steps
// run when a save breaks more than one.
#include "save/versions/SaveVersionRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const engineMalformed = "存档引擎版本格式错误";
const char* const oldSlotSave = "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！";
const char* const oldBaseSave = "资源包版本过旧，请更新资源包后重开游戏";
const char* const readerMalformed = "存档最低读取引擎版本格式错误";
const char* const readerAboveWriter = "存档最低读取引擎版本高于保存引擎版本";

std::string needsNewerEngine(const std::string& reader)
{
    return "存档要求更高版本引擎（最低 " + reader + "），请更新程序后重试";
}

TEST(SaveVersionRules, EngineRule)
{
    const struct {
        const char* engine;
        const char* reader;
        bool baseSave;
        std::string message;  // empty: the save passes
    } cases[] = {
        {"1.2", "1.2.0", false, engineMalformed},
        {"", "", false, engineMalformed},
        {"x", "1.2.0", false, engineMalformed},
        {" 1.2.7", "1.2.0", false, engineMalformed},  // texts arrive trimmed; nothing trims them here
        {"01.2.7", "1.2.0", false, engineMalformed},  // engine stamps are read strictly
        {"1.0.9", "1.0.9", false, oldSlotSave},
        {"1.0.9", "1.0.9", true, oldBaseSave},
        {"1.1.0-beta", "1.1.0-beta", false, oldSlotSave},
        {"1.1.0-beta", "1.0.0", true, oldBaseSave},
        {"1.2.0", "1.2", false, readerMalformed},
        {"1.2.0", "", false, readerMalformed},
        {"1.2.0", "1.2.5", false, readerAboveWriter},
        {"1.3.0", "1.2.0", false, ""},
        {"1.3.0", "1.3.0", false, needsNewerEngine("1.3.0")},
        {"1.3.0+b9", "1.3.0+b7", false, needsNewerEngine("1.3.0+b7")},
        {"1.2.8", "1.2.8", true, needsNewerEngine("1.2.8")},
        {"2.0.0", "1.2.7-rc.1", false, ""},
        {"1.2.7", "1.2.7", false, ""},
        {"1.2.7", "1.2.7", true, ""},
        {"1.1.0", "1.1.0", false, ""},
        {"1.2.0-rc.1", "1.1.0", false, ""},
        // Two rules broken: the earlier step speaks.
        {"1.0.0", "x", false, oldSlotSave},
        {"1.0.0", "9.0.0", true, oldBaseSave},
        {"x", "x", false, engineMalformed},
        {"1.2.0", "2.0.0", false, readerAboveWriter},
    };
    for (const auto& c : cases) {
        std::string message = "left over";
        const bool passed = checkSaveEngineVersion(c.engine, c.reader, c.baseSave, message);
        EXPECT_EQ(message, c.message) << c.engine << " / " << c.reader << " base " << c.baseSave;
        EXPECT_EQ(passed, c.message.empty()) << c.engine << " / " << c.reader;
    }
}

const char* const packMisconfigured = "资源包存档版本配置错误";
const char* const saveMalformed = "存档资源版本格式错误";
const char* const saveTooOld = "抱歉，存档的资源版本过旧，与当前资源包不兼容，需要重开，请谅解！";
const char* const saveFromNewerPack = "存档由更高版本资源包创建，请更新资源包后重试";

TEST(SaveVersionRules, ResourceRule)
{
    const struct {
        const char* save;
        const char* packVersion;
        const char* packMinimum;
        bool usePackVersion;
        const char* message;  // empty: the save passes
    } cases[] = {
        // A pack without a version counts as 1.0.0; stamps are read leniently.
        {"1.0.0", "", "1.0.0", false, ""},
        {"1.0", "", "1.0.0", false, ""},
        {"01.0.0", "", "1.0.0", false, ""},
        {"1", "", "1.0.0", false, ""},
        {"1.0.1", "", "1.0.0", false, saveFromNewerPack},
        {"1.2", "1.2.0", "1.0.0", false, ""},
        {"abc", "", "1.0.0", false, saveMalformed},
        {"", "", "1.0.0", false, saveMalformed},
        {"1.0.0.0", "", "1.0.0", false, saveMalformed},
        {"0.9.0", "2.0", "1.0", false, saveTooOld},
        {"1.1.0-rc.1", "1.1.0", "1.1.0", false, saveTooOld},
        {"2.0.0", "2.0.0", "1.5.0", false, ""},
        // A minimum above the pack's version, or a malformed setting, refuses
        // every save, the base save included.
        {"1.0.0", "1.0.0", "1.1.0", false, packMisconfigured},
        {"1.1.0", "1.0.0", "1.1.0", false, packMisconfigured},
        {"1.0.0", "1.0.0", "1.1.0", true, packMisconfigured},
        {"1.0.0", "1.0.0", "x", true, packMisconfigured},
        {"1.0.0", "1.0.0", "", false, packMisconfigured},
        {"1.0.0", "1.x", "1.0.0", false, packMisconfigured},
        {"abc", "1.0.0", "2.0.0", false, packMisconfigured},  // the pack's settings are checked first
        // With the pack's version standing in, the save's stamp does not count.
        {"abc", "2.0.0", "1.5.0", true, ""},
        {"9.9.9", "2.0.0", "1.5.0", true, ""},
        {"0.1.0", "", "1.0.0", true, ""},
        {"", "1.5.0-rc.1", "1.5.0-rc.1", true, ""},
    };
    for (const auto& c : cases) {
        std::string message = "left over";
        const bool passed = checkSaveResourceVersion(c.save, c.packVersion, c.packMinimum, c.usePackVersion, message);
        EXPECT_EQ(message, c.message) << c.save << " / pack " << c.packVersion << " min " << c.packMinimum
                                      << " use pack " << c.usePackVersion;
        EXPECT_EQ(passed, message.empty()) << c.save;
    }
}

}  // namespace
