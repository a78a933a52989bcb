#include "PartnerManager.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

namespace {

// Partner files and character records are read whole, never more.
constexpr std::int32_t kPartnerDataReadLimit = 16 * 1024 * 1024;

std::int32_t readPartnerDocument(const std::string& path, std::shared_ptr<INIReader>& out)
{
    auto document = std::make_shared<INIReader>();
    const std::int32_t status =
        readIniResourceFile(path, *document, kPartnerDataReadLimit, INIReader::lowerCaseKeys);
    if (status == IniResourceStatus::Loaded)
        out = std::move(document);
    return status;
}

}  // namespace

std::int32_t PartnerManager::readPartnerDataFile(const std::string& name, std::shared_ptr<INIReader>& out)
{
    out.reset();
    // The root is copied under its lock; the files are read outside it.
    const std::string saveFolder = SaveFileManager::currentSaveRoot();
    const std::int32_t status = readPartnerDocument(saveFolder + name, out);
    // A broken saved file decides; only an absent one falls back to the
    // pack's base save.
    if (status != IniResourceStatus::Missing)
        return status;
    return readPartnerDocument(std::string(SaveFileManager::baseSaveFolder) + name, out);
}
