// The INIReader operations that go through the file layer.
#include "INIReader.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"

#include <algorithm>
#include <memory>

INIReader INIReader::fromResource(std::string_view resourcePath, std::int32_t caseMode)
{
    INIReader document(caseMode);
    document.path_ = resourcePath;

    // Data files name each other with "\" separators and often a leading one.
    std::string readPath(resourcePath);
    if (readPath.size() > 1 && readPath.front() == '\\')
        readPath.erase(0, 1);
    std::replace(readPath.begin(), readPath.end(), '\\', '/');

    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFile(readPath, buffer, size) || !buffer || size == 0) {
        document.parseResult_ = -1;
        return document;
    }
    document.parse(buffer.get());
    return document;
}

bool INIReader::saveToFile(std::string_view resourcePath, std::size_t maxBytes) const
{
    const std::size_t size = textSize();
    // The file layer takes 32-bit signed sizes.
    if (size >= 0x80000000u || size > maxBytes)
        return false;
    // Rendered into a buffer of its own: a string would be cleared first.
    const std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(size);
    renderText(text.get());
    return File::writeFileChecked(resourcePath, text.get(), static_cast<std::int32_t>(size));
}
