/*
 * Reads and writes delimited text over raw file descriptors, converting between UTF-8 in memory
 * and the encoding outside. Reading collects chunks in a byte buffer, cuts at the delimiter and
 * decodes each piece afterwards; writing encodes the whole text before the first byte goes out.
 * Readers and writers own their descriptor, and -1 marks one that is closed or moved from.
 * Conversions fail as a whole with an empty optional rather than replacing characters.
 */
#include "QuillmarkAll/foundation/StreamText.h"

#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qm {

namespace {

const oslog::Logger& writerLogger() {
    static const oslog::Logger l("eu.quillmark.common", "StreamWriter");
    return l;
}

// UTF-8 scalars of a valid text, one at a time.
template <typename F>
void forEachScalar(std::string_view utf8, F&& f) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = std::uint8_t(utf8[i]);
        // The lead byte gives the length, and its remaining bits start the value. For é, bytes C3
        // A9, n is 2 and c starts as 3; the next byte makes it (3 << 6) | 0x29 = 0xE9.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (std::uint8_t(utf8[i + k]) & 0x3F);
        f(c);
        i += n;
    }
}

}  // namespace

std::optional<std::string> encodeText(std::string_view utf8, TextEncoding encoding) {
    if (!text::isValidUtf8(utf8)) return std::nullopt;
    if (encoding == TextEncoding::utf8) return std::string(utf8);
    // The first scalar that no longer fits: é (0xE9) becomes one byte in Latin-1 but fails in
    // ASCII.
    const std::uint32_t limit = encoding == TextEncoding::ascii ? 0x80 : 0x100;
    std::string out;
    bool ok = true;
    forEachScalar(utf8, [&](std::uint32_t c) {
        // A scalar over the limit is cut short in out, which does no harm because a false ok
        // discards the whole text.
        if (c >= limit) ok = false;
        out += char(c);
    });
    return ok ? std::optional(out) : std::nullopt;
}

std::optional<std::string> decodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::utf8:
            return text::isValidUtf8(bytes) ? std::optional(std::string(bytes)) : std::nullopt;
        case TextEncoding::ascii:
            for (char c : bytes)
                if (std::uint8_t(c) >= 0x80) return std::nullopt;
            return std::string(bytes);
        case TextEncoding::isoLatin1: {
            std::string out;
            for (char ch : bytes) {
                const auto c = std::uint8_t(ch);
                if (c < 0x80) {
                    out += ch;
                } else {
                    // Latin-1 values equal their Unicode scalars, so two UTF-8 bytes are enough:
                    // 0xE9 becomes C3 A9.
                    out += char(0xC0 | (c >> 6));
                    out += char(0x80 | (c & 0x3F));
                }
            }
            return out;
        }
    }
    return std::nullopt;
}

namespace detail {

// Takes over fd, which the destructor closes.
LineSource::LineSource(int fd, std::string delimData, TextEncoding encoding, std::size_t chunkSize)
    : fd_(fd), delimData_(std::move(delimData)), encoding_(encoding), chunkSize_(chunkSize) {
    buffer.reserve(chunkSize);
}

// The source is left with -1, so its destructor does not close the descriptor now held here.
LineSource::LineSource(LineSource&& other) noexcept
    : atEof(other.atEof), buffer(std::move(other.buffer)), fd_(std::exchange(other.fd_, -1)),
      delimData_(std::move(other.delimData_)), encoding_(other.encoding_), chunkSize_(other.chunkSize_) {}

LineSource::~LineSource() { close(); }

void LineSource::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close() do nothing, as when the destructor follows an explicit call.
    fd_ = -1;
}

// An empty result means either the end or a line that does not decode. In the middle of the input,
// atEof stays false and the bad line is already removed, so the next call goes on with the
// following one.
std::optional<std::string> LineSource::nextLine() {
    if (atEof) return std::nullopt;
    std::string chunk(chunkSize_, '\0');
    while (true) {
        // An empty delimiter never matches; the input then comes back whole at its end.
        const std::size_t at = delimData_.empty() ? std::string::npos : buffer.find(delimData_);
        if (at != std::string::npos) {
            auto line = decodeText(std::string_view(buffer).substr(0, at), encoding_);
            buffer.erase(0, at + delimData_.size());
            return line;
        }
        // Stays 0 for a zero chunk size or a closed descriptor, which leads to the end branch
        // below. A read cut off by a signal is repeated; another read error ends the input just as
        // its real end does.
        ssize_t n = 0;
        if (chunkSize_ > 0 && fd_ >= 0) {
            do n = ::read(fd_, chunk.data(), chunkSize_);
            while (n < 0 && errno == EINTR);
        }
        if (n > 0) {
            // The unmatched bytes stay in front and the whole buffer is searched again, so a
            // delimiter split between two reads is still found.
            buffer.append(chunk.data(), std::size_t(n));
            continue;
        }
        atEof = true;
        // Input that ends with its delimiter yields no extra empty line: "a\nb" and "a\nb\n" both
        // give a and b.
        if (buffer.empty()) return std::nullopt;
        auto line = decodeText(buffer, encoding_);
        buffer.clear();
        return line;
    }
}

}  // namespace detail

std::optional<StreamReader> StreamReader::open(const std::string& path, const std::string& delimiter,
                                               TextEncoding encoding, std::size_t chunkSize) {
    // The search runs on undecoded bytes, so the delimiter must be in the file's encoding too; one
    // that cannot be encoded makes open() fail.
    auto delim = encodeText(delimiter, encoding);
    if (!delim || path.find('\0') != std::string::npos) return std::nullopt;
    try {
        // Read line by line, so any size will do; a FIFO or a device will not.
        auto file = ns::ReadableFile::open(path, UINT64_MAX);
        // release() hands the descriptor over, and from here the reader closes it.
        return StreamReader(file.release(), std::move(*delim), encoding, chunkSize);
    } catch (const ns::FileError&) {
        return std::nullopt;
    }
}

std::optional<std::string> StreamReader::nextLine() {
    // A closed reader is a caller's mistake here, not an end of input.
    precondition(fd_ >= 0, "StreamReader.nextLine on a closed reader");
    return LineSource::nextLine();
}

void StreamReader::rewind() {
    precondition(fd_ >= 0, "StreamReader.rewind on a closed reader");
    ::lseek(fd_, 0, SEEK_SET);
    // Bytes read ahead belong to the old position and would otherwise come out before the first
    // line; atEof must be cleared or nextLine() would keep returning nothing.
    buffer.clear();
    atEof = false;
}

void StreamReader::close() { LineSource::close(); }

PipeReader::PipeReader(int readFd, const std::string& delimiter, TextEncoding encoding, std::size_t chunkSize)
    : LineSource(readFd, delimiter, encoding, chunkSize) {}

std::optional<StreamWriter> StreamWriter::open(const std::string& path, const std::string& delimiter,
                                               TextEncoding encoding, bool append) {
    const auto cantOpen = [&](int error) {
        writerLogger().error("Can't open file \"%{public}s\"%{public}s", path, std::string(std::strerror(error)));
    };
    // A C path ends at its first NUL, so the system would open a different, shorter name.
    if (path.find('\0') != std::string::npos) {
        cantOpen(EINVAL);
        return std::nullopt;
    }
    int fd = -1;
    if (append) {
        // Opened without O_CREAT, so a file that does not exist yet is logged and then created
        // below.
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) cantOpen(errno);
    } else {
        ::unlink(path.c_str());
    }
    if (fd < 0) {
        // The old file was just removed: a link planted in its place is not followed.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (append ? 0 : O_NOFOLLOW), 0644);
        if (fd < 0) {
            cantOpen(errno);
            return std::nullopt;
        }
    }
    // Without this, writing would start at offset 0 and overwrite the existing text.
    if (append) ::lseek(fd, 0, SEEK_END);
    return StreamWriter(encoding, fd, delimiter);
}

StreamWriter::StreamWriter(StreamWriter&& other) noexcept
    : encoding_(other.encoding_), fd_(std::exchange(other.fd_, -1)), delimData_(std::move(other.delimData_)) {}

StreamWriter& StreamWriter::operator=(StreamWriter&& other) noexcept {
    // Self-assignment would otherwise close the descriptor it is meant to keep. For a real move,
    // the old descriptor is closed before it is replaced, or it would leak.
    if (this != &other) {
        close();
        encoding_ = other.encoding_;
        fd_ = std::exchange(other.fd_, -1);
        delimData_ = std::move(other.delimData_);
    }
    return *this;
}

StreamWriter::~StreamWriter() { close(); }

void StreamWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// write() may take only part of the bytes: if it accepts 6 of 10, the loop goes on with the last
// 4. After an error the part already written stays in the file.
void StreamWriter::writeBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writerLogger().error("Writing failed: %{public}s", std::string(std::strerror(errno)));
            return;
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

void StreamWriter::write(std::string_view text) {
    if (fd_ < 0) {
        writerLogger().error("fileHandle already closed!");
        return;
    }
    const auto bytes = encodeText(text, encoding_);
    if (!bytes) {
        writerLogger().error("Text not representable in the file's encoding, skipped");
        return;
    }
    writeBytes(*bytes);
}

void StreamWriter::writeLine(std::string_view text) {
    if (fd_ < 0) {
        writerLogger().error("fileHandle already closed!");
        return;
    }
    // Encoding comes before any output, so a text that cannot be represented leaves neither a
    // partial line nor a lone delimiter.
    const auto bytes = encodeText(text, encoding_);
    if (!bytes) {
        writerLogger().error("Text not representable in the file's encoding, skipped");
        return;
    }
    writeBytes(*bytes);
    writeBytes(delimData_);
}

}  // namespace qm
