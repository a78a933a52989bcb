// Random and mutated version texts through every rule: none may crash or
// trip the sanitizers, an answer is true exactly when the message is empty,
// and a refusal always carries one of the rules' own texts.
#include "save/versions/SavePackageCheck.h"
#include "save/versions/SaveVersionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace {

// Texts the fuzzing starts from: valid stamps, the boundaries and the forms
// one parser accepts and the other does not.
const char* const seedVersions[] = {
    "1.2.7",   "1.1.0",      "1.2.0",      "1.0.0",   "1.3.0+b7",         "1.1.0-rc.1",
    "01.0.0",  "1.2",        "1",          "",        "0.0.0",            "18446744073709551615.0.0",
    "1.0.0-0", "1.0.0-a.b-c", "1.0.0+x.y", "1..0",    "18446744073709551616.1.1",
};

// Bytes the mutations draw from: the version alphabet and some that never
// belong in one.
constexpr char mutationByteList[] = "0123456789.-+abzAZ \t\n\0\xff\x80";
constexpr std::string_view mutationBytes(mutationByteList, sizeof mutationByteList - 1);

class VersionTextSource {
public:
    explicit VersionTextSource(unsigned seed) : random_(seed) {}

    std::string next()
    {
        if (pick(8) == 0)
            return randomBytes();
        std::string text = seedVersions[pick(std::size(seedVersions))];
        // Half the texts keep their seed, so that whole saves pass often.
        for (std::size_t edits = coin() ? 0 : 1 + pick(4); edits > 0; --edits)
            mutate(text);
        return text;
    }

    bool coin() { return pick(2) == 0; }

private:
    std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    char anyByte() { return static_cast<char>(pick(256)); }
    char versionByte() { return mutationBytes[pick(mutationBytes.size())]; }

    std::string randomBytes()
    {
        std::string text(pick(24), '\0');
        for (char& c : text)
            c = coin() ? versionByte() : anyByte();
        return text;
    }

    void mutate(std::string& text)
    {
        const std::size_t at = pick(text.size() + 1);
        switch (pick(4)) {
        case 0:
            text.insert(at, 1, versionByte());
            break;
        case 1:
            if (at < text.size())
                text.erase(at, 1);
            break;
        case 2:
            if (at < text.size())
                text[at] = coin() ? versionByte() : anyByte();
            break;
        default:
            text.insert(at, text.substr(0, pick(text.size() + 1)));  // repeat a part
            break;
        }
    }

    std::mt19937 random_;
};

const std::set<std::string> fixedRefusals = {
    "存档引擎版本格式错误",
    "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！",
    "资源包版本过旧，请更新资源包后重开游戏",
    "存档最低读取引擎版本格式错误",
    "存档最低读取引擎版本高于保存引擎版本",
    "资源包存档版本配置错误",
    "存档资源版本格式错误",
    "抱歉，存档的资源版本过旧，与当前资源包不兼容，需要重开，请谅解！",
    "存档由更高版本资源包创建，请更新资源包后重试",
    "存档包与所选游戏不匹配，请安装对应游戏或 MOD",
};

// The engine rule's one message that quotes the save: the reader version
// the save asks for, exactly as stored.
bool isNewerEngineRefusal(const std::string& message, const std::string& reader)
{
    return message == "存档要求更高版本引擎（最低 " + reader + "），请更新程序后重试";
}

TEST(SaveVersionRulesProperty, EveryTextGivesAnAnswerThatMatchesItsMessage)
{
    VersionTextSource texts(20260611u);
    int enginePasses = 0;
    int resourcePasses = 0;
    int packagePasses = 0;
    for (int round = 0; round < 100000; ++round) {
        const std::string engine = texts.next();
        const std::string reader = texts.next();
        const std::string resource = texts.next();
        const std::string packVersion = texts.next();
        const std::string packMinimum = texts.next();
        std::string message = "left over";

        const bool engineOk = checkSaveEngineVersion(engine, reader, texts.coin(), message);
        ASSERT_EQ(engineOk, message.empty()) << engine << " / " << reader;
        if (!engineOk) {
            ASSERT_TRUE(fixedRefusals.count(message) || isNewerEngineRefusal(message, reader)) << message;
        }

        message = "left over";
        const bool resourceOk = checkSaveResourceVersion(resource, packVersion, packMinimum, texts.coin(), message);
        ASSERT_EQ(resourceOk, message.empty()) << resource << " / " << packVersion << " / " << packMinimum;
        if (!resourceOk) {
            ASSERT_TRUE(fixedRefusals.count(message)) << message;
        }

        const SavePackageTarget chosen{"game", "Game", "game", packVersion, packMinimum};
        const SavePackageTarget package{"", "Game", "GAME", "", "1.0.0"};
        const SavePackage::SlotInfo slot{1, engine, resource, reader};
        message = "left over";
        const bool packageOk = SavePackage::checkPackageCompatibility(package, {slot}, chosen, message);
        ASSERT_EQ(packageOk, message.empty());
        // One slot: the package fits exactly when both of its rules pass.
        std::string unused;
        ASSERT_EQ(packageOk, engineOk && checkSaveResourceVersion(resource, packVersion, packMinimum, false, unused));
        enginePasses += engineOk ? 1 : 0;
        resourcePasses += resourceOk ? 1 : 0;
        packagePasses += packageOk ? 1 : 0;
    }
    // The sources must reach the passing side too, or the property says little.
    EXPECT_GT(enginePasses, 0);
    EXPECT_GT(resourcePasses, 0);
    EXPECT_GT(packagePasses, 0);
}

}  // namespace
