/*
 * Checks that a file exists before reading it, so absence and failure give different results, and
 * fills the text only after a successful read.
 */
#include "StateFile.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/ResourceExistence.h"

StateFileRead readStateFile(std::string_view path, std::int32_t limit, std::string& text)
{
    text.clear();
    if (!File::exists(path))
        return StateFileRead::Missing;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, limit) || !buffer)
        return StateFileRead::Failed;
    text.assign(buffer.get(), static_cast<std::size_t>(size));
    return StateFileRead::Read;
}
