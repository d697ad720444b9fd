// The streams the decompression tests and benchmarks decode, made with each library's
// own encoder: raw deflate (zlib's window, no header) and xz. A failing encoder throws,
// so that a test stops at its cause rather than at a decoding mismatch.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace bvtest {

inline std::vector<std::uint8_t> deflateRaw(const std::vector<std::uint8_t>& plain, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<std::uint8_t> out(deflateBound(&z, uLong(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

inline std::vector<std::uint8_t> xz(const std::vector<std::uint8_t>& plain) {
    std::vector<std::uint8_t> out(lzma_stream_buffer_bound(plain.size()));
    std::size_t written = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, plain.data(), plain.size(), out.data(), &written,
                                out.size()) != LZMA_OK)
        throw std::runtime_error("lzma_easy_buffer_encode failed");
    out.resize(written);
    return out;
}

}  // namespace bvtest
