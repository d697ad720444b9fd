#include "Emojis/Metal/MetalHelper.h"

#include "coregraphics/Context.h"
#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "MetalHelper");
    return instance;
}

std::string errnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (buffered errors show here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

struct PixelSize {
    std::size_t width;
    std::size_t height;
    std::size_t sliceBytes() const { return width * height * 4; }
};

PixelSize pixelSize(cg::Size size) {
    auto side = [](cg::Float v) {
        qm::precondition(std::isfinite(v) && v >= 1 && v <= cg::Float(std::numeric_limits<int>::max()),
                         "MetalHelper: the texture size must be a finite whole number of pixels");
        return std::size_t(v);
    };
    return {side(size.width), side(size.height)};
}

mtl::TextureDescriptor arrayDescriptor(const PixelSize& size) {
    mtl::TextureDescriptor d;
    d.textureType = mtl::TextureType::type2DArray;
    d.width = size.width;
    d.height = size.height;
    return d;
}

// Writes one run into a temporary file of this process beside its target and renames it
// into place at the end, so that another process reading the old file never sees it
// shrink, and two processes writing the same run never share a file.
class RunFile {
public:
    explicit RunFile(std::filesystem::path target) : target_(std::move(target)) {
        try {
            file_.emplace(target_);
        } catch (const ns::FileError& e) {
            fail("open", e);
        }
    }
    bool ok() const { return ok_; }
    const std::filesystem::path& target() const { return target_; }
    void append(const std::uint8_t* bytes, std::size_t length) {
        if (!ok_) return;
        try {
            file_->append(std::span(bytes, length));
        } catch (const ns::FileError& e) {
            fail("write", e);
        }
    }
    void finish() {
        if (!ok_) return;
        try {
            file_->commit();
        } catch (const ns::FileError& e) {
            fail("rename", e);
        }
    }
    // Removes only this process's temporary file: the target may be another's.
    void discard() {
        if (file_) file_->discard();
    }

private:
    void fail(const char* what, const ns::FileError& e) {
        if (ok_)
            logger().error("☢️ Could not %{public}s slice file %{public}s: %{public}s", what, target_.string(),
                           e.code().message());
        ok_ = false;
        discard();
    }

    std::filesystem::path target_;
    std::optional<ns::AtomicFile> file_;
    bool ok_ = true;
};

}  // namespace

SliceRunBytes SliceRunBytes::ofData(std::vector<std::uint8_t> bytes) {
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return SliceRunBytes(std::span<const std::uint8_t>(owner->data(), owner->size()), owner);
}

std::optional<SliceRunBytes> SliceRunBytes::mapFile(const std::filesystem::path& file, std::string* errorText,
                                                    std::optional<std::uint64_t> exactSize) {
    auto fail = [&](const char* what, int code) -> std::optional<SliceRunBytes> {
        if (errorText) *errorText = std::string(what) + ": " + errnoText(code);
        return std::nullopt;
    };
    std::optional<ns::ReadableFile> opened;
    try {
        opened.emplace(ns::ReadableFile::open(file, exactSize.value_or(ns::defaultReadLimit * 16)));
    } catch (const ns::FileError& e) {
        if (errorText) *errorText = "open: " + e.code().message();
        return std::nullopt;
    }
    if (exactSize && opened->size() != *exactSize) {
        if (errorText)
            *errorText = "holds " + std::to_string(opened->size()) + " bytes instead of " + std::to_string(*exactSize);
        return std::nullopt;
    }
    FileDescriptor fd(opened->release());
    const std::size_t length = std::size_t(opened->size());
    if (length == 0) return SliceRunBytes({}, nullptr);
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (address == MAP_FAILED) return fail("mmap", errno);
    std::shared_ptr<const void> owner(address, [length](const void* p) { ::munmap(const_cast<void*>(p), length); });
    return SliceRunBytes(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(address), length),
                         std::move(owner), true);
}

void SliceRunBytes::releasePages(std::size_t offset, std::size_t length) const {
    if (!mapped_ || offset >= bytes_.size()) return;
    length = std::min(length, bytes_.size() - offset);
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto from = std::uintptr_t(bytes_.data() + offset);
    const auto to = std::uintptr_t(bytes_.data() + offset + length);
    // The pages around the bytes go too: the read-only mapping is never written, so a
    // neighbour's bytes are read again from the file when touched.
    const std::uintptr_t first = from / page * page;
    const std::uintptr_t end = (to + page - 1) / page * page;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

namespace MetalHelper {

std::vector<std::pair<std::int64_t, std::int64_t>> runs(std::int64_t count) {
    qm::precondition(count >= 0, "MetalHelper: the count must not be negative");
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (std::int64_t start = 0; start < count; start += slicesPerTexture)
        out.emplace_back(start, std::min(start + slicesPerTexture, count));
    return out;
}

MtlTexturesTuple create2DTextureArray_cgImages(const std::shared_ptr<mtl::Device>& device, cg::Size textureSize,
                                               bool flip, const SliceSink& persistSlicedTo,
                                               std::int64_t cgImagesCount, const ImageProvider& cgImagesProvider,
                                               bool providerIsConcurrent) {
    qm::precondition(device != nullptr, "MetalHelper: no device");
    qm::precondition(cgImagesCount >= 0, "MetalHelper: the count must not be negative");
    const PixelSize size = pixelSize(textureSize);
    const std::size_t sliceBytes = size.sliceBytes();
    const auto region = mtl::Region::make2D(0, 0, size.width, size.height);
    auto descriptor = arrayDescriptor(size);

    // Slices are drawn into chunks, which go to the file and the GPU whole: one trip to
    // the GPU thread per chunk. A chunk never spans two runs.
    static_assert(slicesPerTexture % chunkSlices == 0);
    const std::int64_t chunkCount = (cgImagesCount + chunkSlices - 1) / chunkSlices;
    const auto chunkEnd = [&](std::int64_t c) { return std::min((c + 1) * chunkSlices, cgImagesCount); };
    std::vector<char> missing(std::size_t(cgImagesCount), 0);

    std::size_t workerCount = 0;
    if (providerIsConcurrent && chunkCount > 0)
        workerCount = std::size_t(std::clamp<std::int64_t>(std::int64_t(std::thread::hardware_concurrency()), 1,
                                                            cgImagesCount));
    // Workers fill the next chunks while the caller writes and uploads the finished one.
    const std::size_t bufferCount = workerCount > 0 ? 6 : 1;
    std::vector<std::vector<std::uint8_t>> buffers(
        bufferCount, std::vector<std::uint8_t>(std::size_t(std::min(chunkSlices, cgImagesCount)) * sliceBytes));

    // One bitmap per drawing thread; every slice is drawn whole with the copy blend, so
    // its bytes do not depend on what the bitmap held before.
    const auto makeContext = [&] {
        auto context = cg::Context::makeBitmap(int(size.width), int(size.height));
        qm::precondition(context != nullptr, "MetalHelper: could not make the bitmap context");
        if (flip) {
            context->translateBy(0, cg::Float(size.height));
            context->scaleBy(1, -1);
        }
        context->setBlendMode(cg::BlendMode::copy);
        return context;
    };
    const cg::Rect whole{0, 0, cg::Float(size.width), cg::Float(size.height)};
    const auto drawSlice = [&](cg::Context& context, std::int64_t i, std::uint8_t* into) {
        if (auto image = cgImagesProvider(i)) {
            context.draw(*image, whole);
        } else {
            missing[std::size_t(i)] = 1;
            context.clear(whole);
        }
        const auto slice = context.makeImage();
        const auto bytes = slice->bytes();
        qm::precondition(bytes.size() == sliceBytes, "MetalHelper: a slice image of another size");
        std::memcpy(into, bytes.data(), sliceBytes);
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> drawnIn(bufferCount, 0);
    std::int64_t consumed = 0;
    std::atomic<std::int64_t> next = 0;
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < workerCount; ++w)
        workers.emplace_back([&] {
            try {
                auto context = makeContext();
                for (std::int64_t i = next++; i < cgImagesCount; i = next++) {
                    const std::int64_t c = i / chunkSlices;
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [&] { return stopping || c < consumed + std::int64_t(bufferCount); });
                        if (stopping) return;
                    }
                    auto& buffer = buffers[std::size_t(c) % bufferCount];
                    drawSlice(*context, i, buffer.data() + std::size_t(i - c * chunkSlices) * sliceBytes);
                    std::lock_guard lock(mutex);
                    ++drawnIn[std::size_t(c) % bufferCount];
                    changed.notify_all();
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stopping = true;
                changed.notify_all();
            }
        });
    const auto stopWorkers = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto& t : workers) t.join();
        workers.clear();
    };
    struct Joiner {
        const std::function<void()>& stop;
        ~Joiner() { stop(); }
    };
    const std::function<void()> stopFunction = stopWorkers;
    const Joiner joiner{stopFunction};

    std::shared_ptr<cg::Context> ownContext;
    MtlTexturesTuple result;
    bool persisting = static_cast<bool>(persistSlicedTo);
    std::vector<std::filesystem::path> written;
    std::optional<RunFile> file;
    MtlTexture texture;
    for (std::int64_t c = 0; c < chunkCount; ++c) {
        const std::int64_t first = c * chunkSlices, end = chunkEnd(c);
        auto& buffer = buffers[std::size_t(c) % bufferCount];
        if (workerCount == 0) {
            if (!ownContext) ownContext = makeContext();
            for (std::int64_t i = first; i < end; ++i)
                drawSlice(*ownContext, i, buffer.data() + std::size_t(i - first) * sliceBytes);
        } else {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return failure || drawnIn[std::size_t(c) % bufferCount] == end - first; });
            if (failure) {
                lock.unlock();
                stopWorkers();
                std::rethrow_exception(failure);
            }
        }

        const std::int64_t k = first / slicesPerTexture;
        const std::int64_t runFirst = k * slicesPerTexture;
        const std::int64_t runEnd = std::min(runFirst + slicesPerTexture, cgImagesCount);
        if (first == runFirst) {
            descriptor.arrayLength = std::size_t(runEnd - runFirst);
            texture = device->makeTexture(descriptor);
            if (!texture)
                qm::fatal("MetalHelper: the device made no texture of " + std::to_string(descriptor.arrayLength) +
                          " slices");
            file.reset();
            if (persisting) {
                file.emplace(persistSlicedTo(k));
                if (!file->ok()) persisting = false;
            }
        }
        // The chunk goes to its file on a thread of its own while it is uploaded.
        const std::size_t chunkBytes = std::size_t(end - first) * sliceBytes;
        std::thread writer;
        if (persisting) writer = std::thread([&file, &buffer, chunkBytes] { file->append(buffer.data(), chunkBytes); });
        try {
            texture->replaceSlices(region, 0, std::size_t(first - runFirst), std::size_t(end - first),
                                   buffer.data(), size.width * 4, sliceBytes);
        } catch (...) {
            if (writer.joinable()) writer.join();
            throw;
        }
        if (writer.joinable()) {
            writer.join();
            if (!file->ok()) persisting = false;
        }
        if (workerCount > 0) {
            std::lock_guard lock(mutex);
            drawnIn[std::size_t(c) % bufferCount] = 0;
            consumed = c + 1;
            changed.notify_all();
        }

        if (end == runEnd) {
            if (persisting) {
                file->finish();
                if (file->ok()) written.push_back(file->target());
                else persisting = false;
            }
            if (file && !persisting) {
                file->discard();
                for (const auto& f : written) ::unlink(f.c_str());
                written.clear();
            }
            file.reset();
            result.textures.push_back(std::move(texture));
        }
    }
    for (std::int64_t i = 0; i < cgImagesCount; ++i)
        if (missing[std::size_t(i)]) result.missing.push_back(i);
    result.persisted = static_cast<bool>(persistSlicedTo) && persisting;
    return result;
}

std::optional<std::vector<MtlTexture>> create2DTextureArray_data(const std::shared_ptr<mtl::Device>& device,
                                                                 cg::Size textureSize, std::int64_t emojisCount,
                                                                 const RunBytesProvider& textureDataProvider,
                                                                 const std::atomic<bool>* stop) {
    qm::precondition(device != nullptr, "MetalHelper: no device");
    const PixelSize size = pixelSize(textureSize);
    auto descriptor = arrayDescriptor(size);
    const auto region = mtl::Region::make2D(0, 0, size.width, size.height);
    const std::size_t sliceBytes = size.sliceBytes();

    std::vector<MtlTexture> textures;
    const auto runList = runs(emojisCount);
    for (std::size_t k = 0; k < runList.size(); ++k) {
        const auto [first, end] = runList[k];
        const std::size_t slices = std::size_t(end - first);
        auto data = textureDataProvider(std::int64_t(k));
        if (!data) {
            logger().error("☢️ No slice data for texture %ld", std::int64_t(k));
            return std::nullopt;
        }
        if (data->bytes().size() != slices * sliceBytes) {
            logger().error("☢️ Slice data for texture %ld holds %ld bytes instead of %ld", std::int64_t(k),
                           std::int64_t(data->bytes().size()), std::int64_t(slices * sliceBytes));
            return std::nullopt;
        }
        descriptor.arrayLength = slices;
        auto texture = device->makeTexture(descriptor);
        if (!texture) {
            logger().error("☢️ The device made no texture of %ld slices", std::int64_t(slices));
            return std::nullopt;
        }
        // In chunks, each a trip to the GPU thread, whose file pages leave memory once
        // uploaded: the process never holds a whole run twice.
        const std::uint8_t* bytes = data->bytes().data();
        for (std::size_t s = 0; s < slices; s += std::size_t(chunkSlices)) {
            if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
            const std::size_t n = std::min(slices - s, std::size_t(chunkSlices));
            texture->replaceSlices(region, 0, s, n, bytes + s * sliceBytes, size.width * 4, sliceBytes);
            data->releasePages(s * sliceBytes, n * sliceBytes);
        }
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace MetalHelper

}  // namespace emojis
