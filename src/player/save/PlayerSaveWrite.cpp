// Writing the player save file and, when due, the attribute points.
#include "PlayerSaveFile.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "player/core/Player.h"
#include "player/points/AttributePoints.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// An unusable point file is copied whole before it is replaced; this only
// bounds the copy, far above any real file.
constexpr std::int32_t kKeptPointFileLimit = 64 * 1024 * 1024;
constexpr int kKeptPointNameAttempts = 1000;

bool attributePointRulesOn()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->attributePointRules.enabled;
}

// Copies the file at `path` to the first free "<path>.unreadable-N", so
// that whoever wants to repair it by hand still can.
void keepUnusablePointFile(const std::string& path)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    if (File::readFileWithLimit(path, bytes, size, kKeptPointFileLimit) && bytes) {
        for (int number = 1; number <= kKeptPointNameAttempts; ++number) {
            const std::string keptPath = path + ".unreadable-" + std::to_string(number);
            if (File::exists(keptPath))
                continue;
            if (!File::writeFileChecked(keptPath, bytes.get(), size))
                break;
            logMessage("Player: kept the unreadable attribute point file as %s\n", keptPath.c_str());
            return;
        }
    }
    logMessage("Player: could not keep the unreadable attribute point file %s\n", path.c_str());
}

// The attribute points of the character. A point file that cannot be
// read would otherwise refuse every save from now on, while the loader
// already reads it as nothing: it is kept aside and a new one written.
bool savePlayerPoints(const AttributePoints& points, std::int32_t characterIndex, std::string& refusal)
{
    PointSaveFailure failure = PointSaveFailure::None;
    if (saveAttributePoints(points, characterIndex, &failure))
        return true;
    if (failure == PointSaveFailure::TooLarge)
        refusal = "存档失败：属性点文件超过 16 MiB";
    if (failure != PointSaveFailure::ExistingUnusable)
        return false;
    keepUnusablePointFile(attributePointFilePath());
    return replaceAttributePoints(points, characterIndex);
}

}  // namespace

bool Player::save(std::int32_t characterIndex)
{
    saveRefusal_.clear();
    INIReader document;
    saveToIni(document, "Init");
    PlayerSaveFile::writePlayerKeys(*this, document, characterIndex);

    const std::string filePath = SaveFileManager::currentSaveRoot() + PlayerSaveFile::fileName(characterIndex);
    bool saved = document.saveToFile(filePath);
    if (saved && (attributePoints.hasAnyValue() || attributePointRulesOn()))
        saved = savePlayerPoints(attributePoints, characterIndex, saveRefusal_);
    SaveFileManager::onSaveFileWritten();
    return saved;
}
