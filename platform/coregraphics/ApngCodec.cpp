// Animated PNG, which libpng does not know. Writing encodes every frame as a plain PNG
// with libpng and re-wraps its image data: the first frame's IDAT chunks stay as they
// are behind acTL and an fcTL, every later frame's data goes into fdAT chunks behind
// its own fcTL, with one running sequence number. Reading takes the frames apart again
// into plain PNGs for libpng and composes them on the canvas.
#include "coregraphics/Codecs.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>

namespace cg::codecs {

namespace {

// chunksOf demands these eight bytes before the first chunk; encodeApng and decodeApng put them in
// front of the PNGs they build.
constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Both members are views into the buffer given to chunksOf, so a chunk is valid only while that
// buffer lives and stays unchanged.
struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> body;
};

// Big-endian: bytes 00 00 01 02 give 258. Bytes are widened before the shift, since a high first
// byte shifted by 24 as an int would run into the sign bit. Nothing is bounds-checked here, so the
// caller must know that four bytes are there.
std::uint32_t readU32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t readU16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

// `body` must not point into `out`, because the appends may move its memory.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> body) {
    putU32(out, std::uint32_t(body.size()));
    // The checksum covers type and body but not the length, so the start is noted after the length
    // went out. It is an index because a pointer would not survive the vector growing.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0L, out.data() + typeAt, uInt(out.size() - typeAt));
    putU32(out, std::uint32_t(crc));
}

// The chunks of a PNG, or none when the structure is broken (lengths beyond the data).
// CRCs are left to libpng, which checks those of every chunk it is handed.
std::optional<std::vector<Chunk>> chunksOf(std::span<const std::uint8_t> data) {
    if (data.size() < sizeof signature || std::memcmp(data.data(), signature, sizeof signature) != 0)
        return std::nullopt;
    std::vector<Chunk> chunks;
    std::size_t at = sizeof signature;
    // Twelve bytes are the length, type and CRC of an empty chunk. A shorter rest ends the loop
    // without an error, so the list may lack an IEND.
    while (at + 12 <= data.size()) {
        const std::uint32_t length = readU32(data.data() + at);
        // The loop condition keeps this subtraction from wrapping below zero.
        if (length > data.size() - at - 12) return std::nullopt;
        Chunk c{std::string_view(reinterpret_cast<const char*>(data.data() + at + 4), 4),
                data.subspan(at + 8, length)};
        chunks.push_back(c);
        // An IHDR at 8 with its 13 bytes of body puts the next chunk at 33.
        at += 12 + std::size_t(length);
        // Bytes after IEND are ignored.
        if (c.type == "IEND") break;
    }
    return chunks;
}

// The delay as a fraction of two 16-bit numbers, as exact as those allow.
std::pair<std::uint16_t, std::uint16_t> delayFraction(double seconds) {
    // Written as a negation so that NaN ends here too, along with zero and negative delays.
    if (!(seconds > 0)) return {0, 1};
    // The finest denominator whose numerator fits wins. 0.04 s becomes 40/1000, reduced to 1/25;
    // 100 s would need 100000/1000, so it becomes 10000/100 and then 100/1.
    for (std::uint32_t den : {1000u, 100u, 10u, 1u}) {
        const double num = std::round(seconds * den);
        if (num <= 65535) {
            const auto n = std::uint32_t(num);
            // A delay under half a millisecond rounds to 0 and comes out as 0/1.
            const std::uint32_t g = std::gcd(n == 0 ? den : n, den);
            return {std::uint16_t(n / g), std::uint16_t(den / g)};
        }
    }
    // Longer delays, infinity included, are held at the largest whole number of seconds.
    return {65535, 1};
}

}  // namespace

// Only the first frame's header and side chunks are kept, so encodePng has to give the later
// frames the same pixel format as the first. Any failing frame drops the whole output.
std::optional<std::vector<std::uint8_t>> encodeApng(const std::vector<AnimationFrame>& frames, int loopCount,
                                                    const std::vector<TextChunk>& texts, std::string& error) {
    if (frames.empty() || !frames.front().image) {
        error = "no frames";
        return std::nullopt;
    }
    const int width = frames.front().image->width();
    const int height = frames.front().image->height();
    std::vector<std::uint8_t> out(std::begin(signature), std::end(signature));
    // Shared by fcTL and fdAT. Three frames of one IDAT each give fcTL 0, fcTL 1, fdAT 2, fcTL 3,
    // fdAT 4; the first frame's IDAT takes no number.
    std::uint32_t sequence = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const auto& frame = frames[index];
        if (!frame.image || frame.image->width() != width || frame.image->height() != height) {
            error = "frame " + std::to_string(index) + " is not the size of the first frame";
            return std::nullopt;
        }
        auto png = encodePng(*frame.image, index == 0 ? texts : std::vector<TextChunk>{}, error);
        if (!png) return std::nullopt;
        auto chunks = chunksOf(*png);
        if (!chunks) {
            error = "libpng wrote a broken PNG";
            return std::nullopt;
        }
        // The 26 bytes of an fcTL: sequence number, width, height, x and y offset, delay as two
        // 16-bit numbers, dispose and blend. The number is taken here, before those of the frame's
        // fdAT chunks.
        std::vector<std::uint8_t> control;
        putU32(control, sequence++);
        putU32(control, std::uint32_t(width));
        putU32(control, std::uint32_t(height));
        putU32(control, 0);
        putU32(control, 0);
        const auto [num, den] = delayFraction(frame.delay);
        putU16(control, num);
        putU16(control, den);
        control.push_back(0);  // dispose: none; every frame covers the canvas
        control.push_back(0);  // blend: source, so transparent pixels replace
        // The encoder may split one frame over several IDAT chunks; the control goes out once,
        // ahead of the first.
        bool controlWritten = false;
        for (const Chunk& c : *chunks) {
            if (c.type == "IDAT") {
                if (!controlWritten) {
                    putChunk(out, "fcTL", control);
                    controlWritten = true;
                }
                if (index == 0) {
                    // Left as IDAT, the first frame is what a reader without animation support
                    // shows.
                    putChunk(out, "IDAT", c.body);
                } else {
                    std::vector<std::uint8_t> body;
                    body.reserve(c.body.size() + 4);
                    putU32(body, sequence++);
                    body.insert(body.end(), c.body.begin(), c.body.end());
                    putChunk(out, "fdAT", body);
                }
            } else if (index == 0 && c.type != "IEND") {
                if (c.type == "IHDR") {
                    putChunk(out, c.type, c.body);
                    // Placed right behind IHDR, acTL comes before the image data, where decodeApng
                    // requires it. A negative loop count is written as 0, which means forever.
                    std::vector<std::uint8_t> animation;
                    putU32(animation, std::uint32_t(frames.size()));
                    putU32(animation, std::uint32_t(std::max(loopCount, 0)));
                    putChunk(out, "acTL", animation);
                } else {
                    putChunk(out, c.type, c.body);
                }
            }
        }
    }
    // The frames' own IEND chunks were skipped above, so the file ends with this single one.
    putChunk(out, "IEND", {});
    return out;
}

// Works in two passes: the first sorts the chunks into frame controls with their data and shared
// chunks, the second builds, decodes and composes the frames in file order.
std::optional<DecodedAnimation> decodeApng(std::span<const std::uint8_t> data, std::string& error, int maxDimension) {
    const auto chunks = chunksOf(data);
    // The 13-byte check is what allows the reads of width and height here and the overwriting of
    // eight header bytes per frame below.
    if (!chunks || chunks->empty() || chunks->front().type != "IHDR" || chunks->front().body.size() != 13) {
        error = "not a PNG";
        return std::nullopt;
    }
    const Chunk& header = chunks->front();
    const std::uint32_t canvasWidth = readU32(header.body.data());
    const std::uint32_t canvasHeight = readU32(header.body.data() + 4);
    // Checked before the canvas is allocated. The product is taken in 64 bits, where two 32-bit
    // sides cannot overflow.
    if (canvasWidth == 0 || canvasHeight == 0 || canvasWidth > std::uint32_t(Image::maxDimension) ||
        canvasHeight > std::uint32_t(Image::maxDimension) || std::uint64_t(canvasWidth) * canvasHeight > maxPixels) {
        error = "image size out of range";
        return std::nullopt;
    }
    if (canvasWidth > std::uint32_t(maxDimension) || canvasHeight > std::uint32_t(maxDimension)) {
        error = tooLargeForUse(canvasWidth, canvasHeight, maxDimension);
        return std::nullopt;
    }

    struct FrameControl {
        std::uint32_t width, height, x, y;
        double delay;
        std::uint8_t dispose, blend;
        // Views into the caller's `data`, joined only when the frame is decoded.
        std::vector<std::span<const std::uint8_t>> data;
    };
    std::vector<FrameControl> controls;
    std::vector<Chunk> shared;  // chunks every frame's PNG needs (palette, transparency, gamma)
    std::optional<int> loopCount;
    bool animated = false, seenImageData = false;
    for (const Chunk& c : *chunks) {
        // An acTL behind the image data does not count, and such a file is reported as not
        // animated.
        if (c.type == "acTL" && !seenImageData) {
            if (c.body.size() != 8) break;
            animated = true;
            // Capped so that the unsigned count fits an int. The frame count in the first four
            // bytes is not read; frames come from the fcTL chunks.
            loopCount = int(std::min<std::uint32_t>(readU32(c.body.data() + 4), 0x7fffffff));
        } else if (c.type == "fcTL") {
            if (c.body.size() != 26) {
                error = "damaged frame control chunk";
                return std::nullopt;
            }
            const std::uint8_t* b = c.body.data();
            const std::uint16_t num = readU16(b + 20), den = readU16(b + 22);
            // A zero denominator stands for hundredths: 3/0 is 0.03 s.
            FrameControl f{readU32(b + 4), readU32(b + 8), readU32(b + 12), readU32(b + 16),
                           double(num) / (den == 0 ? 100 : den), b[24], b[25], {}};
            // The offset is tested first, so the subtraction cannot wrap, as x + width could. On a
            // canvas 100 wide, x 90 and width 20 fail because 20 > 10. The pixel loops below rely
            // on this and check no bounds themselves.
            if (f.width == 0 || f.height == 0 || f.x > canvasWidth || f.y > canvasHeight ||
                f.width > canvasWidth - f.x || f.height > canvasHeight - f.y || f.dispose > 2 || f.blend > 1) {
                error = "frame outside the canvas";
                return std::nullopt;
            }
            controls.push_back(std::move(f));
        } else if (c.type == "IDAT") {
            seenImageData = true;
            // Image data before any fcTL is the default image, not a frame.
            if (!controls.empty()) controls.back().data.push_back(c.body);
        } else if (c.type == "fdAT") {
            if (controls.empty() || c.body.size() < 4) {
                error = "frame data without frame control";
                return std::nullopt;
            }
            // Without its four-byte sequence number, fdAT holds the same kind of data as IDAT.
            controls.back().data.push_back(c.body.subspan(4));
        } else if (!seenImageData && c.type != "IHDR" && (c.type == "PLTE" || c.type == "tRNS" || c.type == "gAMA" ||
                                                           c.type == "sRGB" || c.type == "cHRM" || c.type == "sBIT")) {
            shared.push_back(c);
        }
    }
    if (!animated) {
        error = "not animated";
        return std::nullopt;
    }

    DecodedAnimation animation;
    animation.loopCount = loopCount;
    std::vector<std::uint8_t> canvas(std::size_t(canvasWidth) * canvasHeight * 4, 0);
    for (const FrameControl& f : controls) {
        std::vector<std::uint8_t> png(std::begin(signature), std::end(signature));
        // The frame's PNG takes over bit depth, colour type and the rest of the header; only width
        // and height change. A width of 300 is written as 00 00 01 2C, and putChunk computes the
        // new checksum.
        std::vector<std::uint8_t> ihdr(header.body.begin(), header.body.end());
        for (int i = 0; i < 4; ++i) {
            ihdr[std::size_t(i)] = std::uint8_t(f.width >> (24 - 8 * i));
            ihdr[std::size_t(4 + i)] = std::uint8_t(f.height >> (24 - 8 * i));
        }
        putChunk(png, "IHDR", ihdr);
        for (const Chunk& c : shared) putChunk(png, c.type, c.body);
        // The parts are pieces of one zlib stream, cut at arbitrary places, so they must be joined
        // in file order.
        std::vector<std::uint8_t> joined;
        for (auto part : f.data) joined.insert(joined.end(), part.begin(), part.end());
        putChunk(png, "IDAT", joined);
        putChunk(png, "IEND", {});
        std::string frameError;
        auto decoded = decodePng(png, frameError);
        if (!decoded) {
            error = "frame " + std::to_string(animation.frames.size()) + ": " + frameError;
            return std::nullopt;
        }
        // Taken before the frame is drawn, and only when it has to be put back afterwards.
        const std::vector<std::uint8_t> before = f.dispose == 2 ? canvas : std::vector<std::uint8_t>{};
        for (std::uint32_t y = 0; y < f.height; ++y) {
            for (std::uint32_t x = 0; x < f.width; ++x) {
                const std::uint8_t* s = decoded->rgba.data() + (std::size_t(y) * f.width + x) * 4;
                std::uint8_t* d = canvas.data() + ((std::size_t(f.y) + y) * canvasWidth + f.x + x) * 4;
                if (f.blend == 0) {
                    // Alpha is replaced as well, so a transparent source pixel erases what was
                    // there.
                    std::memcpy(d, s, 4);
                } else {
                    // Premultiplied source over destination.
                    const unsigned inverse = 255 - s[3];
                    // Adding 127 rounds to the nearest value. Source 100 at alpha 128 over 200
                    // gives 100 + (200 × 127 + 127) / 255 = 200. The sum stays within 255 as long
                    // as no source colour exceeds its alpha.
                    for (int k = 0; k < 4; ++k) d[k] = std::uint8_t(s[k] + (d[k] * inverse + 127) / 255);
                }
            }
        }
        DecodedImage frame;
        frame.width = int(canvasWidth);
        frame.height = int(canvasHeight);
        frame.hasAlpha = true;
        // Copied after drawing and before disposal, which therefore shows only in the next frame.
        frame.rgba = canvas;
        animation.frames.push_back(std::move(frame));
        animation.delays.push_back(f.delay);
        // Clears just this frame's rectangle to transparent, not the whole canvas.
        if (f.dispose == 1) {
            for (std::uint32_t y = 0; y < f.height; ++y)
                std::memset(canvas.data() + ((std::size_t(f.y) + y) * canvasWidth + f.x) * 4, 0, std::size_t(f.width) * 4);
        } else if (f.dispose == 2) {
            canvas = before;
        }
    }
    // Reached when there is an acTL but no fcTL.
    if (animation.frames.empty()) {
        error = "an animation without frames";
        return std::nullopt;
    }
    return animation;
}

}  // namespace cg::codecs
