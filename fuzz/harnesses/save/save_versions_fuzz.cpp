// fuzz-links: veskara_game
// The version stamps of a save's "game.ini": the slot check the loader runs
// on the parsed file, and the package check over the same stamps. Every
// answer must agree with its message, and a refusal must carry one of the
// rules' own texts.
//
// Input: a slot byte, then NUL-separated pieces: the "game.ini" text, the
// pack's Game.Version and its MinimumCompatibleResourceVersion.
#include "FuzzSupport.h"
#include "platform/ini/INIReader.h"
#include "resources/profile/GameProfile.h"
#include "save/versions/SavePackageCheck.h"
#include "save/versions/SaveSlotVersionCheck.h"

#include <string>

namespace {

bool isRuleText(const std::string& message, const std::string& reader)
{
    for (const char* text : {"存档引擎版本格式错误", "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！",
                             "资源包版本过旧，请更新资源包后重开游戏", "存档最低读取引擎版本格式错误",
                             "存档最低读取引擎版本高于保存引擎版本", "资源包存档版本配置错误", "存档资源版本格式错误",
                             "抱歉，存档的资源版本过旧，与当前资源包不兼容，需要重开，请谅解！",
                             "存档由更高版本资源包创建，请更新资源包后重试",
                             "存档包与所选游戏不匹配，请安装对应游戏或 MOD"}) {
        if (message == text)
            return true;
    }
    return message == "存档要求更高版本引擎（最低 " + reader + "），请更新程序后重试";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    // Slots -1 .. 10: the autosave's two indices, the base save and the rest.
    const std::int32_t slot = static_cast<std::int32_t>(reader.takeByte() % 12) - 1;
    const std::vector<std::string_view> pieces =
        Fuzz::splitPieces(Fuzz::asText(reader.rest(), reader.restSize()), std::string_view("\0", 1), 3);

    // The loader hands over only a file without NUL bytes that parsed whole.
    const std::string gameIniText(pieces[0]);
    const INIReader gameIni = INIReader::fromText(gameIniText.c_str());
    if (gameIni.parseError() != 0)
        return 0;
    GameProfile pack;
    pack.version = pieces.size() > 1 ? std::string(pieces[1]) : "";
    if (pieces.size() > 2)
        pack.minimumCompatibleResourceVersion = std::string(pieces[2]);

    const SaveVersionStamps stamps = readSaveVersionStamps(gameIni);
    std::string message = "left over";
    const bool loadable = checkSaveSlotVersions(gameIni, slot, pack, message);
    FUZZ_REQUIRE(loadable == message.empty());
    FUZZ_REQUIRE(loadable || isRuleText(message, stamps.minimumReaderVersion));

    const SavePackageTarget chosen{"game", "Game", "game", pack.version, pack.minimumCompatibleResourceVersion};
    const SavePackage::SlotInfo slotInfo{1, stamps.engineVersion, stamps.resourceVersion,
                                         stamps.minimumReaderVersion};
    message = "left over";
    const bool fits = SavePackage::checkPackageCompatibility(chosen, {slotInfo}, chosen, message);
    FUZZ_REQUIRE(fits == message.empty());
    FUZZ_REQUIRE(fits || isRuleText(message, stamps.minimumReaderVersion));
    // Any slot but the base save loads exactly when its stamps would install
    // from a package.
    if (slot != 0)
        FUZZ_REQUIRE(fits == loadable);
    return 0;
}
