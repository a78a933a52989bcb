/*
 * Walks the central directory of a finished archive and overwrites in place the four bytes of DOS
 * time and date, in each directory record from a given index on and in the local header that
 * record points to. Reads and writes share one descriptor, so it must be open for both. Nothing is
 * rolled back: a failure midway leaves the entries before it already zeroed.
 */
#include "platform/zip/ZipEntryTimes.h"

#include "platform/zip/ZipCentralDirectory.h"
#include "platform/zip/ZipLocalHeader.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Zip {

namespace {

bool writeZeroTime(int descriptor, uint64_t offset)
{
    const unsigned char zero[4] = {0, 0, 0, 0};
    ssize_t done = -1;
    do {
        done = ::pwrite(descriptor, zero, sizeof zero, static_cast<off_t>(offset));
    } while (done < 0 && errno == EINTR);
    // A short write counts as a failure; it is not resumed.
    return done == static_cast<ssize_t>(sizeof zero);
}

}  // namespace

bool clearEntryTimes(int descriptor, uint64_t firstEntry)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || info.st_size < 0)
        return false;
    const ZipReadAt read = zipReaderOnDescriptor(descriptor);
    ZipDirectoryLocation location;
    if (!findZipCentralDirectory(read, static_cast<uint64_t>(info.st_size), location))
        return false;
    uint64_t offset = 0;
    for (uint64_t index = 0; index < location.entries; ++index) {
        ZipDirectoryRecord record;
        if (!readZipDirectoryRecord(read, location, offset, record))
            return false;
        // Skipped entries must still be read, since only a record's own parse tells where the next
        // one starts.
        offset = record.next;
        if (index < firstEntry)
            continue;
        unsigned char signature[4];
        // Checked before either write, so that a wrong offset in the directory cannot zero four
        // bytes of something that is not a local header.
        if (!read(record.localHeaderOffset, signature, sizeof signature) ||
            zipUint32(signature) != kZipLocalHeaderSignature)
            return false;
        // Time and date stand at offset 12 of a directory record and at
        // offset 10 of a local header.
        if (!writeZeroTime(descriptor, record.position + 12) ||
            !writeZeroTime(descriptor, record.localHeaderOffset + 10))
            return false;
    }
    return true;
}

}  // namespace Zip
