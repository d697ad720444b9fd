// Delimited lines between files or pipes and the program: StreamReader reads a file line
// by line, PipeReader the reading end of a pipe, StreamWriter writes texts and lines to a
// file, appending or starting afresh. All work on the caller's thread with blocking
// descriptors and keep no lock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class TextEncoding { utf8, ascii, isoLatin1 };

// The text's bytes in the encoding, or nothing when it cannot represent the text.
std::optional<std::string> encodeText(std::string_view utf8, TextEncoding encoding);
// The bytes as UTF-8 text, or nothing when they are not valid in the encoding.
std::optional<std::string> decodeText(std::string_view bytes, TextEncoding encoding);

namespace detail {
// The line algorithm both readers share, on a descriptor they own.
class LineSource {
public:
    LineSource(int fd, std::string delimData, TextEncoding encoding, std::size_t chunkSize);
    ~LineSource();
    LineSource(LineSource&& other) noexcept;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    std::optional<std::string> nextLine();
    void close();
    int fd() const { return fd_; }
    bool atEof = false;
    std::string buffer;

protected:
    int fd_;
    std::string delimData_;
    TextEncoding encoding_;
    std::size_t chunkSize_;
};

template <typename Reader>
class LineIterator {
public:
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    LineIterator() = default;
    explicit LineIterator(Reader* reader) : reader_(reader) { ++*this; }
    const std::string& operator*() const { return *line_; }
    LineIterator& operator++() {
        line_ = reader_->nextLine();
        if (!line_) reader_ = nullptr;
        return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const LineIterator& other) const { return reader_ == other.reader_; }

private:
    Reader* reader_ = nullptr;
    std::optional<std::string> line_;
};
}  // namespace detail

class StreamReader : private detail::LineSource {
public:
    // Nothing when the file cannot be opened or the encoding cannot hold the delimiter.
    static std::optional<StreamReader> open(const std::string& path, const std::string& delimiter,
                                            TextEncoding encoding, std::size_t chunkSize);

    // The next line; absent at the end and for a line that cannot be decoded. Asking a
    // closed reader stops the process.
    std::optional<std::string> nextLine();
    // Reads again from the first line.
    void rewind();
    void close();
    bool isOpen() const { return fd_ >= 0; }
    using detail::LineSource::atEof;

    detail::LineIterator<StreamReader> begin() { return detail::LineIterator<StreamReader>(this); }
    detail::LineIterator<StreamReader> end() { return {}; }

private:
    StreamReader(int fd, std::string delimData, TextEncoding encoding, std::size_t chunkSize)
        : LineSource(fd, std::move(delimData), encoding, chunkSize) {}
};

// Owns the pipe's reading end; the delimiter is always matched in UTF-8. There is no going
// back in a pipe, so rewind only forgets what is buffered; close closes the reading end.
class PipeReader : private detail::LineSource {
public:
    PipeReader(int readFd, const std::string& delimiter, TextEncoding encoding, std::size_t chunkSize);

    std::optional<std::string> nextLine() { return fd_ < 0 ? std::nullopt : LineSource::nextLine(); }
    void rewind() { buffer.clear(); }
    void close() { LineSource::close(); }
    using detail::LineSource::atEof;

    detail::LineIterator<PipeReader> begin() { return detail::LineIterator<PipeReader>(this); }
    detail::LineIterator<PipeReader> end() { return {}; }
};

class StreamWriter {
public:
    // Appending opens an existing file (a failure is logged and the file is created);
    // otherwise the file starts afresh. Nothing when the created file cannot be opened.
    static std::optional<StreamWriter> open(const std::string& path, const std::string& delimiter,
                                            TextEncoding encoding, bool append);
    StreamWriter(StreamWriter&& other) noexcept;
    StreamWriter& operator=(StreamWriter&& other) noexcept;
    StreamWriter(const StreamWriter&) = delete;
    ~StreamWriter();

    // Straight to the file, one write each; a text the encoding cannot hold is skipped
    // with a log line.
    void write(std::string_view text);
    // The text, then the delimiter.
    void writeLine(std::string_view text);
    void close();

private:
    StreamWriter(TextEncoding encoding, int fd, std::string delimData)
        : encoding_(encoding), fd_(fd), delimData_(std::move(delimData)) {}
    void writeBytes(std::string_view bytes);

    TextEncoding encoding_;
    int fd_ = -1;
    std::string delimData_;
};

}  // namespace qm
