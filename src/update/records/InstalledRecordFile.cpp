/*
 * Keeps the text of one record file in step with the disk: each edit starts from the text held,
 * and a successful write is followed by a new read.
 */
#include "update/records/InstalledRecordFile.h"

#include "update/records/IniRecordEdit.h"
#include "update/records/LimitedFileIo.h"

namespace OnlineUpdate {

bool InstalledRecordFile::read()
{
    return readWholeFileLimited(path_, limit_, text_);
}

bool InstalledRecordFile::setOrRemove(std::string_view section, std::string_view key, std::string_view value)
{
    const bool written = value.empty() ? removeIniKey(path_, text_, limit_, section, key)
                                       : setIniValue(path_, text_, limit_, section, key, value);
    return written && read();
}

}  // namespace OnlineUpdate
