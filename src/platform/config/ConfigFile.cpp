// Config's settings file: read at start-up, rewritten whole on every save.
#include "Config.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"

namespace {

// Stored as "save/config.ini" below the user-data root; read from there or,
// failing that, from the collection.
constexpr const char* settingsFilePath = "common\\config\\config.ini";

// The settings file's text, or an empty buffer when there is none.
FileBuffer readSettingsFile()
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readSharedApplicationFile(settingsFilePath, buffer, size))
        buffer.reset();
    return buffer;
}

}  // namespace

void Config::load()
{
    logMessage("load config \n");
    const FileBuffer text = readSettingsFile();
    loadFromText(text.get());
}

bool Config::save()
{
    const FileBuffer current = readSettingsFile();
    const std::string text = saveToText(current.get());
    // The write replaces the file atomically, so a failure keeps the old one.
    if (text.size() >= 0x80000000u ||
        !File::writeSharedApplicationFile(settingsFilePath, text.data(), static_cast<std::int32_t>(text.size()))) {
        logMessage("Can not save shared application config %s\n", settingsFilePath);
        return false;
    }
    return true;
}
