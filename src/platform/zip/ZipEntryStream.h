#pragma once

#include "platform/zip/ZipCentralDirectory.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include <zip.h>
#include <zlib.h>

// The content of one stored or deflated entry, made from its raw bytes as
// the archive holds them. Inflating here rather than in the zip library
// lets the reader hold the entry to what the directory declares: the
// deflate stream must end exactly where the declared compressed size ends,
// neither needing bytes past it nor leaving bytes over.

namespace Zip {

class ZipEntryStream {
public:
    // `raw` is the entry opened for its raw bytes (ZIP_FL_COMPRESSED); it is
    // not taken over.
    ZipEntryStream(const ZipDirectoryRecord& record, zip_file_t* raw);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // The next bytes of content, at most `capacity`: their count, 0 at the
    // end of a well-formed entry, -1 on a failure (error() tells which).
    int64_t next(char* out, size_t capacity);

    // A zip library error number for the failure.
    uint32_t error() const { return error_; }

private:
    int64_t fail(uint32_t error);
    bool fillInput();
    bool rawBytesLeft();
    int64_t nextInflated(char* out, size_t capacity);

    zip_file_t* raw_;
    uint16_t method_;
    z_stream stream_{};
    bool inflating_ = false;
    bool rawEnded_ = false;
    bool ended_ = false;
    uint32_t error_ = 0;
    std::unique_ptr<unsigned char[]> input_;
};

}  // namespace Zip
