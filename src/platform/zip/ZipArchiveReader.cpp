/*
 * Reads a zip archive through two separate parsings of its directory and accepts it only when they
 * agree. open parses the central directory, compares each record with its local header, then lets
 * the zip library open the same descriptor through a callback source and matches both lists.
 * readEntry takes the compressed bytes from the library, unpacks them through ZipEntryStream and
 * checks limits, size and checksum itself. The descriptor stays the caller's and must remain open
 * while entries are read. Call readEntry only after open has returned Opened.
 */
#include "platform/zip/ZipArchiveReader.h"

#include "platform/zip/ZipChunkIo.h"
#include "platform/zip/ZipEntryStream.h"
#include "platform/zip/ZipLocalHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <unistd.h>

namespace Zip {

namespace {

// The zip library's read side of the archive, by position.
struct DescriptorArchiveSource {
    // Borrowed: neither the close nor the free command closes it.
    int descriptor = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    // A failing command leaves its code here, and the library fetches it with ZIP_SOURCE_ERROR.
    zip_error_t error{};
};

zip_int64_t readArchive(DescriptorArchiveSource& source, void* data, zip_uint64_t length)
{
    // Besides marking the end, this keeps the subtraction below from wrapping around.
    if (source.position >= source.size)
        return 0;
    // With size 100, position 90 and a request for 64 bytes, 10 are read.
    const uint64_t wanted = std::min<uint64_t>(length, source.size - source.position);
    const size_t got = readZipArchiveChunk(source.descriptor, source.position, data, static_cast<size_t>(wanted));
    // A count of 0 can mean the end or an error, so errno decides between them.
    if (got == 0 && errno != 0) {
        zip_error_set(&source.error, ZIP_ER_READ, errno);
        return -1;
    }
    source.position += got;
    return static_cast<zip_int64_t>(got);
}

zip_int64_t dispatchArchive(DescriptorArchiveSource& source, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewound because the library may open the source more than once and expects to start at
        // the beginning.
        source.position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return readArchive(source, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        // Only the size is declared valid, so the library does not rely on the other fields.
        stat->valid = ZIP_STAT_SIZE;
        stat->size = source.size;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK: {
        // Handles offsets from the start, the current position and the end, and rejects a result
        // outside the archive.
        const zip_int64_t offset =
            zip_source_seek_compute_offset(source.position, source.size, data, length, &source.error);
        if (offset < 0)
            return -1;
        source.position = static_cast<uint64_t>(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source.position);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    // The last command a source receives. The state deletes itself here, so nothing may use it
    // afterwards.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source.error);
        delete &source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Announces reading and seeking but no write commands.
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Called from the zip library's C code: nothing may be thrown through it.
zip_int64_t archiveSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& source = *static_cast<DescriptorArchiveSource*>(userdata);
    try {
        return dispatchArchive(source, data, length, command);
    } catch (const std::exception&) {
        zip_error_set(&source.error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

bool hasUnicodePathField(const std::string& extra)
{
    std::string_view data;
    bool malformed = false;
    return findZipExtraField(extra, kZipUnicodePathField, data, malformed);
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipArchiveReader::~ZipArchiveReader()
{
    // Discarding closes the archive without writing and releases its source, which in turn frees
    // the callback state.
    if (archive_)
        zip_discard(archive_);
}

ZipArchiveReader::OpenResult ZipArchiveReader::open(int descriptor, uint64_t size, uint64_t maxEntries)
{
    if (archive_)
        zip_discard(archive_);
    // Cleared at once, so that a failed reopening leaves no pointer to the discarded archive for
    // readEntry or the destructor.
    archive_ = nullptr;
    records_.clear();
    lastError_ = 0;
    // Runs before the library sees the archive, so that maxEntries is enforced before the library
    // builds its own list.
    const OpenResult read = readDirectory(descriptor, size, maxEntries);
    if (read != OpenResult::Opened)
        return read;
    if (!openLibrary(descriptor, size))
        return OpenResult::NotZip;
    if (!matchesLibrary()) {
        lastError_ = ZIP_ER_INCONS;
        return OpenResult::NotZip;
    }
    return OpenResult::Opened;
}

ZipArchiveReader::OpenResult ZipArchiveReader::readDirectory(int descriptor, uint64_t size, uint64_t maxEntries)
{
    const ZipReadAt read = zipReaderOnDescriptor(descriptor);
    ZipDirectoryLocation location;
    if (!findZipCentralDirectory(read, size, location)) {
        lastError_ = ZIP_ER_NOZIP;
        return OpenResult::NotZip;
    }
    // The count is checked before anything is sized by it.
    if (location.entries > maxEntries)
        return OpenResult::TooManyEntries;
    // Set in advance for the failures below and cleared once all records have passed.
    lastError_ = ZIP_ER_INCONS;
    // Each record needs at least the fixed size, so a directory with room for 3 cannot hold 4.
    // This bounds the reservation below, and dividing avoids the overflow that a multiplication
    // could have.
    if (location.entries > location.size / kZipDirectoryRecordSize)
        return OpenResult::NotZip;
    records_.reserve(static_cast<size_t>(location.entries));
    uint64_t offset = 0;
    for (uint64_t index = 0; index < location.entries; ++index) {
        ZipDirectoryRecord& record = records_.emplace_back();
        if (!readZipDirectoryRecord(read, location, offset, record) ||
            !localHeaderMatches(read, record, location.offset))
            return OpenResult::NotZip;
        // Records vary in length, so each one tells where the next begins.
        offset = record.next;
    }
    lastError_ = 0;
    return OpenResult::Opened;
}

bool ZipArchiveReader::openLibrary(int descriptor, uint64_t size)
{
    // On the heap because the library keeps using it after this function returns. Once the source
    // exists, its free command owns the deletion.
    auto* state = new DescriptorArchiveSource{descriptor, size};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function_create(archiveSourceCallback, state, nullptr);
    // No source was made, so no free command will come and the state is released by hand.
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
        lastError_ = ZIP_ER_MEMORY;
        return false;
    }
    zip_error_t error;
    zip_error_init(&error);
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    lastError_ = static_cast<uint32_t>(zip_error_code_zip(&error));
    zip_error_fini(&error);
    // The library takes over the source only on success. Freeing it here also sends the free
    // command, which deletes the state.
    if (!archive_) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool ZipArchiveReader::matchesLibrary() const
{
    if (zip_get_num_entries(archive_, 0) != static_cast<zip_int64_t>(records_.size()))
        return false;
    // Compared index by index, because readEntry uses one index for both lists. The same entries
    // in another order would pair a record with the wrong data.
    for (size_t index = 0; index < records_.size(); ++index) {
        const ZipDirectoryRecord& record = records_[index];
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0)
            return false;
        const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        // A field whose valid bit is missing has no usable value, so it counts as a mismatch.
        if ((stat.valid & needed) != needed || stat.size != record.uncompressedSize ||
            stat.comp_size != record.compressedSize || stat.crc != record.crc || stat.comp_method != record.method)
            return false;
        // The library applies a Unicode name field by its own rule; the
        // stored name is what both must otherwise agree on.
        const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
        if (!name || (name != record.rawName && !hasUnicodePathField(record.extra)))
            return false;
    }
    return true;
}

// Passes the unpacked entry to the sink block by block. Size and checksum are settled only at the
// end, so the sink may already have received data when the result is a failure; the caller must
// discard it unless Done is returned. With an empty sink the entry is only verified.
ZipArchiveReader::ReadResult ZipArchiveReader::readEntry(uint64_t index, uint64_t entryCap, InflateBudget& budget,
                                                         const std::function<bool(const char*, size_t)>& sink)
{
    lastError_ = 0;
    if (budget.isCancelled())
        return ReadResult::Cancelled;
    if (!archive_ || index >= records_.size())
        return ReadResult::Corrupt;
    const ZipDirectoryRecord& record = records_[index];
    // ZIP_FL_COMPRESSED yields the stored bytes without unpacking or checksum test, which is why
    // both are done here.
    std::unique_ptr<zip_file_t, FileCloser> raw(zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED));
    if (!raw) {
        lastError_ = static_cast<uint32_t>(zip_error_code_zip(zip_get_error(archive_)));
        return ReadResult::Corrupt;
    }
    ZipEntryStream content(record, raw.get());
    std::unique_ptr<char[]> block(new char[kZipBlockBytes]);
    uint64_t entryBytes = 0;
    uLong crc = crc32_z(0, nullptr, 0);
    for (;;) {
        if (budget.isCancelled())
            return ReadResult::Cancelled;
        const int64_t got = content.next(block.get(), kZipBlockBytes);
        if (got < 0) {
            lastError_ = content.error();
            return ReadResult::Corrupt;
        }
        if (got == 0)
            break;
        // entryBytes counts this entry alone, while budget.inflated runs on across entries sharing
        // the budget. With a limit of 1000 and 900 already used, an entry that yields 200 reaches
        // 1100 and ends as OverLimit.
        entryBytes += static_cast<uint64_t>(got);
        budget.inflated += static_cast<uint64_t>(got);
        if (budget.afterBlock)
            budget.afterBlock(budget.inflated);
        if (entryBytes > entryCap || budget.inflated > budget.limit)
            return ReadResult::OverLimit;
        // The declared size is what every unpacker would write: more is a lie.
        if (entryBytes > record.uncompressedSize) {
            lastError_ = ZIP_ER_INCONS;
            return ReadResult::Corrupt;
        }
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block.get()), static_cast<z_size_t>(got));
        // Called after the limit checks, so the block that crosses a limit is not delivered.
        if (sink && !sink(block.get(), static_cast<size_t>(got)))
            return ReadResult::SinkFailed;
    }
    // Excess was refused in the loop, so this catches content that is too short, such as 7 bytes
    // where 10 were declared.
    if (entryBytes != record.uncompressedSize) {
        lastError_ = ZIP_ER_INCONS;
        return ReadResult::Corrupt;
    }
    if (static_cast<uint32_t>(crc) != record.crc) {
        lastError_ = ZIP_ER_CRC;
        return ReadResult::Corrupt;
    }
    return ReadResult::Done;
}

}  // namespace Zip
