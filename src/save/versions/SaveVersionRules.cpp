/*
 * Judges version stamps by parsing them and comparing in a fixed order, returning at the first
 * refusal. The engine rule parses strictly and checks the save against itself and this program;
 * the resource rule normalizes its texts and checks the pack's own settings before the save. A
 * version taken from a save or a pack is tested with isUsable before it is compared.
 */
#include "SaveVersionRules.h"

#include "platform/text/SemanticVersion.h"
#include "resources/profile/ProgramVersion.h"

namespace {

bool isUsable(const SemanticVersion& version)
{
    return version.status == SemanticVersionStatus::Ok;
}

// Ordering of two usable versions; a prerelease sorts before its release.
bool isOlder(const SemanticVersion& version, const SemanticVersion& than)
{
    return compareSemanticVersions(version, than) < 0;
}

bool refuse(std::string& message, std::string_view text)
{
    message = text;
    return false;
}

}  // namespace

bool checkSaveEngineVersion(std::string_view engineVersion, std::string_view minimumReaderVersion, bool baseSave,
                            std::string& message)
{
    // The stamps must not be views into `message`, since it is emptied before they are parsed.
    message.clear();
    const SemanticVersion written = parseSemanticVersion(engineVersion);
    if (!isUsable(written))
        return refuse(message, "存档引擎版本格式错误");
    // 1.1.0 itself passes, while a prerelease such as 1.1.0-beta is refused.
    if (isOlder(written, parseSemanticVersion(kMinimumReadableEngineVersion))) {
        // The pack's own base save is too old only because the pack is.
        return refuse(message, baseSave ? "资源包版本过旧，请更新资源包后重开游戏"
                                        : "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！");
    }
    const SemanticVersion reader = parseSemanticVersion(minimumReaderVersion);
    if (!isUsable(reader))
        return refuse(message, "存档最低读取引擎版本格式错误");
    if (isOlder(written, reader))
        return refuse(message, "存档最低读取引擎版本高于保存引擎版本");
    if (isOlder(parseSemanticVersion(kProgramVersion), reader)) {
        // The stamp is shown as stored: it parsed strictly, so it holds only
        // version characters.
        message = "存档要求更高版本引擎（最低 ";
        message += minimumReaderVersion;
        message += "），请更新程序后重试";
        return false;
    }
    return true;
}

bool checkSaveResourceVersion(std::string_view resourceVersion, std::string_view packVersion,
                              std::string_view packMinimum, bool usePackVersion, std::string& message)
{
    message.clear();
    const SemanticVersion pack = normalizeVersionText(packVersion.empty() ? kDefaultVersionStamp : packVersion);
    const SemanticVersion minimum = normalizeVersionText(packMinimum);
    if (!isUsable(pack) || !isUsable(minimum) || isOlder(pack, minimum))
        return refuse(message, "资源包存档版本配置错误");
    // The pack's version is already known to reach the minimum, so a base save passes the
    // remaining checks.
    const SemanticVersion saved = usePackVersion ? pack : normalizeVersionText(resourceVersion);
    if (!isUsable(saved))
        return refuse(message, "存档资源版本格式错误");
    if (isOlder(saved, minimum))
        return refuse(message, "抱歉，存档的资源版本过旧，与当前资源包不兼容，需要重开，请谅解！");
    // What passes lies between minimum and pack, both included: with 1.1.0 and 1.3.0, a stamp of
    // 1.2 passes and 1.4 is refused here.
    if (isOlder(pack, saved))
        return refuse(message, "存档由更高版本资源包创建，请更新资源包后重试");
    return true;
}
