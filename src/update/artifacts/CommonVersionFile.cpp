/*
 * Turns the text of a common version file into a record, from the cheapest check to the dearest:
 * size, bytes, INI form, then the version. The record is reset first and filled only after the
 * last check that can fail, so a false result leaves it empty.
 */
#include "update/artifacts/CommonVersionFile.h"

#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogValueRules.h"
#include "update/records/InstalledRecordFile.h"
#include "update/text/CommaList.h"

#include "platform/ini/IniDocument.h"
#include "platform/routing/ResourcePath.h"
#include "resources/manager/ResourceManagerText.h"

namespace OnlineUpdate {

bool parseCommonVersionFile(std::string_view text, CommonVersionFile& file)
{
    file = CommonVersionFile{};
    if (text.empty() || text.size() > kMaxCommonVersionFileBytes)
        return false;
    if (text.find('\0') != std::string_view::npos || !isValidUtf8(text))
        return false;
    const IniDocument document(text);
    if (document.parseResult != 0)
        return false;
    std::string version = trimAsciiWhitespace(document.get(kCommonSection, "Version", ""));
    if (!isPlainTextVersion(version))
        return false;
    // Read after the version has passed, because no value found here can make the result false.
    const std::string crc32 = trimAsciiWhitespace(document.get(kCommonSection, kInstalledArtifactKey, ""));
    file.version = std::move(version);
    if (isEightHexDigits(crc32))
        file.installedArtifactCrc32 = asciiLowerCopy(crc32);
    return true;
}

bool readCommonVersion(std::string_view text, std::string& version)
{
    CommonVersionFile file;
    const bool read = parseCommonVersionFile(text, file);
    // Moved on failure too: the parser has then left the field empty.
    version = std::move(file.version);
    return read;
}

}  // namespace OnlineUpdate
