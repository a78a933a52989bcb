#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <zip.h>

// The zip library's read side of one file that an archive writer packs (a
// save package export). The library pulls the bytes only when it writes the
// archive, long after the file was checked, so the source opens the file
// again without following a symbolic link, insists on the very file that
// was checked, and counts what it hands over: a file that grew or shrank
// meanwhile fails the entry instead of packing a torn file.

namespace Zip {

// What the writer learned about the file when it checked it.
struct ExportedFile {
    std::string path;
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// A source for `file`; `failed` is set when reading it fails or the file
// changed, so the caller can tell a source's fault from the archive's.
// Null when the library cannot make the source.
zip_source_t* createExportedFileSource(zip_t* archive, const ExportedFile& file, bool& failed);

// Test seam: runs before every block the source reads, with the file's
// path and the bytes handed over so far. An empty function removes it.
void setExportedFileReadHookForTesting(std::function<void(std::string_view path, uint64_t offset)> hook);

}  // namespace Zip
