/*
 * Turns an entry's raw bytes into content, passing a stored entry straight through and inflating a
 * deflated one with zlib. The constructor settles the method and sets up the inflater; the caller
 * then repeats next until it gives 0 or -1. For deflate, nextInflated refills the input and
 * inflates in turn, and looks for leftover bytes once the stream ends. The first failure is kept,
 * and later calls give -1.
 */
#include "platform/zip/ZipEntryStream.h"

#include <algorithm>
#include <limits>

namespace Zip {

namespace {

constexpr uint16_t kStoredMethod = 0;
constexpr uint16_t kDeflateMethod = 8;
constexpr uint16_t kEncryptedFlag = 0x0001;
// Negative window bits tell zlib to expect bare deflate data, with no zlib header or checksum
// around it.
constexpr int kRawDeflateWindowBits = -15;
constexpr size_t kInputBytes = 64 << 10;

}  // namespace

ZipEntryStream::ZipEntryStream(const ZipDirectoryRecord& record, zip_file_t* raw) : raw_(raw), method_(record.method)
{
    if (!raw_ || (record.flags & kEncryptedFlag) != 0 || (method_ != kStoredMethod && method_ != kDeflateMethod)) {
        fail(ZIP_ER_COMPNOTSUPP);
        return;
    }
    if (method_ == kDeflateMethod) {
        input_.reset(new unsigned char[kInputBytes]);
        if (inflateInit2(&stream_, kRawDeflateWindowBits) != Z_OK) {
            fail(ZIP_ER_MEMORY);
            return;
        }
        // Set only after the setup succeeds, so the destructor does not end a stream that was
        // never initialised.
        inflating_ = true;
    }
}

ZipEntryStream::~ZipEntryStream()
{
    if (inflating_)
        inflateEnd(&stream_);
}

int64_t ZipEntryStream::fail(uint32_t error)
{
    if (error_ == 0)
        error_ = error;
    return -1;
}

int64_t ZipEntryStream::next(char* out, size_t capacity)
{
    if (error_ != 0)
        return -1;
    if (ended_ || capacity == 0)
        return 0;
    if (method_ == kDeflateMethod)
        return nextInflated(out, capacity);
    const zip_int64_t got = zip_fread(raw_, out, capacity);
    if (got < 0)
        return fail(static_cast<uint32_t>(zip_error_code_zip(zip_file_get_error(raw_))));
    ended_ = got == 0;
    return got;
}

// More raw bytes into the inflater's input; false on a read failure.
bool ZipEntryStream::fillInput()
{
    // Refilling overwrites the buffer next_in points into, so unused input must be consumed first.
    if (stream_.avail_in > 0 || rawEnded_)
        return true;
    const zip_int64_t got = zip_fread(raw_, input_.get(), kInputBytes);
    if (got < 0) {
        fail(static_cast<uint32_t>(zip_error_code_zip(zip_file_get_error(raw_))));
        return false;
    }
    rawEnded_ = got == 0;
    stream_.next_in = input_.get();
    stream_.avail_in = static_cast<uInt>(got);
    return true;
}

// Whether raw bytes follow the end of the deflate stream.
bool ZipEntryStream::rawBytesLeft()
{
    if (stream_.avail_in > 0)
        return true;
    if (rawEnded_)
        return false;
    unsigned char byte = 0;
    // A read error counts as bytes left, so the entry is refused rather than accepted with its end
    // unchecked.
    return zip_fread(raw_, &byte, 1) != 0;
}

int64_t ZipEntryStream::nextInflated(char* out, size_t capacity)
{
    const uInt room = static_cast<uInt>(std::min<size_t>(capacity, std::numeric_limits<uInt>::max()));
    for (;;) {
        if (!fillInput())
            return -1;
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = room;
        const int status = inflate(&stream_, Z_NO_FLUSH);
        const int64_t produced = static_cast<int64_t>(room - stream_.avail_out);
        if (status == Z_STREAM_END) {
            ended_ = true;
            if (rawBytesLeft())
                return fail(ZIP_ER_INCONS);
            return produced;
        }
        // No output despite free room and waiting input means another round would change nothing
        // and the loop would not end. Z_BUF_ERROR with the input used up only asks for a refill.
        const bool stuck = produced == 0 && status == Z_BUF_ERROR && stream_.avail_in > 0;
        if ((status != Z_OK && status != Z_BUF_ERROR) || stuck)
            return fail(ZIP_ER_COMPRESSED_DATA);
        // A round can consume input without producing output; returning 0 then would look like the
        // end of the entry, so the loop goes on.
        if (produced > 0)
            return produced;
        // The stream wants more than the declared compressed size holds.
        if (rawEnded_ && stream_.avail_in == 0)
            return fail(ZIP_ER_INCONS);
    }
}

}  // namespace Zip
