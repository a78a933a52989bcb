#pragma once

// Header-only: it deflates with zlib, which the support library does not
// link; the suites that include it do.
//
// A zip writer for tests that need archives no ordinary tool would write:
// every name, flag, method, CRC-32, attribute and size can be set, the local
// header can disagree with the central record, entries can carry zip64
// fields or share another entry's data, and the archive can end with a
// zip64 directory.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

struct ZipEntrySpec {
    std::string name;
    std::string data;
    uint16_t method = 8;  // 8 deflates `data`; any other value stores it as it is
    uint16_t flags = 0;
    std::optional<uint32_t> crc;                // default: the CRC-32 of `data`
    std::optional<uint64_t> declaredSize;       // default: the size of `data`
    std::optional<std::string> compressed;      // stored as the entry's data instead
    uint32_t externalAttributes = 0100644u << 16;  // a regular Unix file
    uint16_t versionMadeBy = 0x031e;               // Unix, 3.0
    std::string centralExtra;  // extra field of the central record only
    bool zip64 = false;        // sizes and offset in zip64 fields
    int sharesDataOf = -1;     // the central record points at an earlier entry's local header
    // Lies of the headers: a local header that disagrees with the central
    // record, and a compressed size other than the data's in both. With
    // flag 8 the local header holds zero CRC-32 and sizes, and a data
    // descriptor follows the data.
    std::optional<std::string> localName;
    std::optional<uint16_t> localMethod;
    std::optional<uint64_t> localDeclaredSize;
    std::optional<uint64_t> declaredCompressedSize;
};

struct ZipArchiveSpec {
    bool zip64End = false;  // a zip64 end record and locator before the end record
    std::string comment;
};

inline std::string deflateRaw(std::string_view data, int level = 6)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What a raw deflate stream, whole or cut short, inflates to: at most `most`
// bytes.
inline std::string inflateRaw(std::string_view deflated, std::size_t most)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    std::string out(most, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_NO_FLUSH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// `size` zero bytes deflated (streamed, never held whole) and their CRC-32.
inline std::string deflateZeros(uint64_t size, uint32_t& crc)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    std::string block(1 << 16, '\0');
    uLong checksum = crc32(0, nullptr, 0);
    uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const uInt chunk = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        checksum = crc32_z(checksum, reinterpret_cast<const Bytef*>(zeros.data()), chunk);
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = chunk;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(block.data());
            stream.avail_out = static_cast<uInt>(block.size());
            deflate(&stream, flush);
            out.append(block.data(), block.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    crc = static_cast<uint32_t>(checksum);
    return out;
}

namespace ZipWriterDetail {

inline void put16(std::string& out, uint64_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}
inline void put32(std::string& out, uint64_t value)
{
    put16(out, value & 0xffff);
    put16(out, (value >> 16) & 0xffff);
}
inline void put64(std::string& out, uint64_t value)
{
    put32(out, value & 0xffffffffu);
    put32(out, value >> 32);
}

}  // namespace ZipWriterDetail

inline std::string buildZip(const std::vector<ZipEntrySpec>& entries, const ZipArchiveSpec& archive = {})
{
    using namespace ZipWriterDetail;
    struct Written {
        uint64_t offset;
        uint64_t compressedSize;
    };
    std::string out;
    std::string central;
    std::vector<Written> written;
    for (const ZipEntrySpec& entry : entries) {
        const std::string data =
            entry.compressed ? *entry.compressed : (entry.method == 8 ? deflateRaw(entry.data) : entry.data);
        const uint32_t crc =
            entry.crc ? *entry.crc
                      : static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                                      entry.data.size()));
        const uint64_t size = entry.declaredSize ? *entry.declaredSize : entry.data.size();
        const uint64_t compressedSize = entry.declaredCompressedSize ? *entry.declaredCompressedSize : data.size();
        const uint64_t localSize = entry.localDeclaredSize ? *entry.localDeclaredSize : size;
        const bool descriptor = (entry.flags & 8) != 0;
        const std::string localName = entry.localName ? *entry.localName : entry.name;
        Written here{out.size(), compressedSize};
        if (entry.sharesDataOf >= 0) {
            here = written[static_cast<size_t>(entry.sharesDataOf)];
        } else {
            std::string extra;
            if (entry.zip64) {
                put16(extra, 1);
                put16(extra, 16);
                put64(extra, localSize);
                put64(extra, compressedSize);
            }
            put32(out, 0x04034b50);
            put16(out, entry.zip64 ? 45 : 20);
            put16(out, entry.flags);
            put16(out, entry.localMethod ? *entry.localMethod : entry.method);
            put32(out, 0);
            put32(out, descriptor ? 0 : crc);
            put32(out, descriptor ? 0 : entry.zip64 ? 0xffffffffu : compressedSize);
            put32(out, descriptor ? 0 : entry.zip64 ? 0xffffffffu : localSize);
            put16(out, localName.size());
            put16(out, extra.size());
            out += localName + extra + data;
            if (descriptor) {
                put32(out, 0x08074b50);
                put32(out, crc);
                put32(out, compressedSize);
                put32(out, size);
            }
        }
        written.push_back(here);

        std::string extra;
        if (entry.zip64) {
            put16(extra, 1);
            put16(extra, 24);
            put64(extra, size);
            put64(extra, here.compressedSize);
            put64(extra, here.offset);
        }
        extra += entry.centralExtra;
        put32(central, 0x02014b50);
        put16(central, entry.versionMadeBy);
        put16(central, entry.zip64 ? 45 : 20);
        put16(central, entry.flags);
        put16(central, entry.method);
        put32(central, 0);
        put32(central, crc);
        put32(central, entry.zip64 ? 0xffffffffu : here.compressedSize);
        put32(central, entry.zip64 ? 0xffffffffu : size);
        put16(central, entry.name.size());
        put16(central, extra.size());
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, entry.externalAttributes);
        put32(central, entry.zip64 ? 0xffffffffu : here.offset);
        central += entry.name + extra;
    }
    const uint64_t centralOffset = out.size();
    out += central;
    const uint64_t count = entries.size();
    if (archive.zip64End) {
        const uint64_t recordOffset = out.size();
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, central.size());
        put64(out, centralOffset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, archive.zip64End ? 0xffff : count);
    put16(out, archive.zip64End ? 0xffff : count);
    put32(out, archive.zip64End ? 0xffffffffu : central.size());
    put32(out, archive.zip64End ? 0xffffffffu : centralOffset);
    put16(out, archive.comment.size());
    out += archive.comment;
    return out;
}

// The Info-ZIP Unicode Path extra field for a stored name `raw`.
inline std::string unicodePathField(std::string_view raw, std::string_view name, std::optional<uint32_t> crc = {})
{
    using namespace ZipWriterDetail;
    std::string field;
    put16(field, 0x7075);
    put16(field, 5 + name.size());
    field.push_back(1);
    put32(field, crc ? *crc : crc32_z(0, reinterpret_cast<const Bytef*>(raw.data()), raw.size()));
    field += name;
    return field;
}

}  // namespace TestSupport
