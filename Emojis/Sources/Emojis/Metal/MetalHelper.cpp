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
#include <memory>
#include <mutex>
#include <new>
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
            committed_ = true;
        } catch (const ns::FileError& e) {
            fail("rename", e);
        }
    }
    bool committed() const { return committed_; }
    void failWriting(int code) {
        fail("write", ns::FileError("written", target_, std::error_code(code, std::generic_category())));
    }
    int descriptor() const { return ok_ ? file_->descriptor() : -1; }
    // Gives the file its length with its blocks reserved, so that bytes written through
    // a mapping cannot run out of space; false when the file system cannot.
    bool reserve(std::size_t length) {
        return ok_ && ::fallocate(file_->descriptor(), 0, 0, off_t(length)) == 0;
    }
    // Back to empty, for append to write the bytes instead.
    void unreserve() {
        if (ok_ && ::ftruncate(file_->descriptor(), 0) != 0) ok_ = false;
    }
    // Lets the kernel write these bytes out now, so that the commit's sync has little left.
    void startWriting(std::size_t offset, std::size_t length) const {
        ::sync_file_range(file_->descriptor(), off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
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
    bool committed_ = false;
};

// Where one run's slices are uploaded from. Drawing threads write them into the run's
// file at their offsets, and the upload reads them back through a mapping from the
// page cache, so that drawn slices wait in the page cache rather than in the process;
// without a usable file, they are drawn into memory.
class RunStaging {
public:
    RunStaging(std::size_t length, RunFile* file) : length_(length) {
        if (length_ == 0) return;
        if (file && file->reserve(length_)) {
            void* address = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, file->descriptor(), 0);
            if (address != MAP_FAILED) {
                bytes_ = static_cast<std::uint8_t*>(address);
                file_ = file;
                return;
            }
            file->unreserve();
        }
        void* address = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (address == MAP_FAILED) throw std::bad_alloc();
        bytes_ = static_cast<std::uint8_t*>(address);
    }
    ~RunStaging() {
        if (bytes_) ::munmap(bytes_, length_);
    }
    RunStaging(const RunStaging&) = delete;
    RunStaging& operator=(const RunStaging&) = delete;

    // The run's bytes: read-only over the file, or memory to draw into.
    std::uint8_t* bytes() const { return bytes_; }
    bool fileBacked() const { return file_ != nullptr; }
    // File-backed: writes bytes at their offset in the run, from any thread, and lets the
    // kernel start writing them out; the first failure is kept for failure().
    void write(std::size_t offset, const std::uint8_t* from, std::size_t length) {
        while (length > 0 && errno_ == 0) {
            const ssize_t n = ::pwrite(file_->descriptor(), from, length, off_t(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int expected = 0;
                errno_.compare_exchange_strong(expected, n < 0 ? errno : EIO);
                return;
            }
            from += n;
            offset += std::size_t(n);
            length -= std::size_t(n);
            file_->startWriting(offset - std::size_t(n), std::size_t(n));
        }
    }
    int failure() const { return errno_; }
    // The uploaded bytes leave the process's memory: a file's pages stay in the page
    // cache; memory pages go, except one shared with bytes not yet uploaded.
    void uploaded(const std::uint8_t* from, std::size_t length) const {
        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const auto begin = std::uintptr_t(from), end = std::uintptr_t(from + length);
        const std::uintptr_t first = file_ ? begin / page * page : (begin + page - 1) / page * page;
        const std::uintptr_t last =
            file_ ? std::min((end + page - 1) / page * page, std::uintptr_t(bytes_ + length_)) : end / page * page;
        if (last > first) ::madvise(reinterpret_cast<void*>(first), std::size_t(last - first), MADV_DONTNEED);
    }

private:
    std::size_t length_;
    std::uint8_t* bytes_ = nullptr;
    RunFile* file_ = nullptr;
    std::atomic<int> errno_ = 0;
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
    const std::size_t rowBytes = size.width * 4;
    const auto region = mtl::Region::make2D(0, 0, size.width, size.height);
    const auto descriptor = arrayDescriptor(size);
    const auto runList = runs(cgImagesCount);

    // Every run's file is made first. A file that takes the run's length gets the slices
    // written at their offsets as they are drawn; any other run is drawn into memory, and
    // its chunks are appended to its file after their upload.
    bool persisting = static_cast<bool>(persistSlicedTo) && !runList.empty();
    std::vector<std::unique_ptr<RunFile>> files;
    for (std::size_t k = 0; persisting && k < runList.size(); ++k) {
        files.push_back(std::make_unique<RunFile>(persistSlicedTo(std::int64_t(k))));
        if (!files.back()->ok()) persisting = false;
    }
    if (!persisting)
        for (auto& f : files) f->discard();
    std::vector<std::unique_ptr<RunStaging>> staging;
    for (std::size_t k = 0; k < runList.size(); ++k) {
        const std::size_t length = std::size_t(runList[k].second - runList[k].first) * sliceBytes;
        staging.push_back(std::make_unique<RunStaging>(length, persisting ? files[k].get() : nullptr));
    }
    const auto slicePointer = [&](std::int64_t i) {
        const std::int64_t k = i / slicesPerTexture;
        return staging[std::size_t(k)]->bytes() + std::size_t(i - k * slicesPerTexture) * sliceBytes;
    };

    // Chunks go to the GPU whole, one trip each; a chunk never spans two runs.
    static_assert(slicesPerTexture % chunkSlices == 0);
    const std::int64_t chunkCount = (cgImagesCount + chunkSlices - 1) / chunkSlices;
    const auto chunkEnd = [&](std::int64_t c) { return std::min((c + 1) * chunkSlices, cgImagesCount); };
    // Slices held in memory (not by a file's pages) that are drawn but not yet uploaded.
    const std::int64_t heldSlices = 6 * chunkSlices;
    constexpr std::int64_t unitSlices = 5;
    static_assert(chunkSlices % unitSlices == 0);
    std::vector<char> missing(std::size_t(cgImagesCount), 0);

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
    // Every slice is written whole, so its bytes do not depend on what was drawn before
    // on the same thread. An image of the slice's size lands as its rows (copying it
    // unscaled through the bitmap gives the same bytes); others are scaled by the bitmap.
    const auto drawSlice = [&](std::shared_ptr<cg::Context>& context, std::int64_t i, std::uint8_t* into) {
        const auto image = cgImagesProvider(i);
        if (!image) {
            missing[std::size_t(i)] = 1;
            std::memset(into, 0, sliceBytes);
            return;
        }
        if (std::size_t(image->width()) == size.width && std::size_t(image->height()) == size.height) {
            for (std::size_t y = 0; y < size.height; ++y)
                std::memcpy(into + y * rowBytes, image->row(int(flip ? size.height - 1 - y : y)).data(), rowBytes);
            return;
        }
        if (!context) context = makeContext();
        context->draw(*image, whole);
        const auto slice = context->makeImage();
        const auto bytes = slice->bytes();
        qm::precondition(bytes.size() == sliceBytes, "MetalHelper: a slice image of another size");
        std::memcpy(into, bytes.data(), sliceBytes);
    };

    // Slices first to end, of one run: into the run's memory, or drawn into the
    // thread's buffer and written to the run's file.
    const auto produce = [&](RunStaging& run, std::int64_t first, std::int64_t end,
                             std::shared_ptr<cg::Context>& context, std::vector<std::uint8_t>& buffer) {
        if (!run.fileBacked()) {
            for (std::int64_t i = first; i < end; ++i) drawSlice(context, i, slicePointer(i));
            return;
        }
        buffer.resize(std::max(buffer.size(), std::size_t(end - first) * sliceBytes));
        for (std::int64_t i = first; i < end; ++i)
            drawSlice(context, i, buffer.data() + std::size_t(i - first) * sliceBytes);
        run.write(std::size_t(first % slicesPerTexture) * sliceBytes, buffer.data(),
                  std::size_t(end - first) * sliceBytes);
    };

    std::size_t workerCount = 0;
    if (providerIsConcurrent && chunkCount > 0)
        workerCount = std::size_t(std::clamp<std::int64_t>(std::int64_t(std::thread::hardware_concurrency()), 1,
                                                            cgImagesCount));
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> drawnIn(std::size_t(chunkCount), 0);
    // Per run: its slices before this one are uploaded.
    std::vector<std::int64_t> uploadedEnd;
    for (const auto& r : runList) uploadedEnd.push_back(r.first);
    // The runs' units taken in turn, so that every run's texture fills from the start and
    // the runs' files are written side by side.
    std::vector<std::int64_t> unitOrder;
    for (std::int64_t u = 0; u * unitSlices < slicesPerTexture; ++u)
        for (const auto& r : runList)
            if (r.first + u * unitSlices < r.second) unitOrder.push_back(r.first + u * unitSlices);
    std::atomic<std::size_t> next = 0;
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> fillers;
    std::vector<std::thread> workers;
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
        std::vector<std::thread>& fillers;
        ~Joiner() {
            stop();
            for (auto& t : fillers) t.join();
        }
    };
    const std::function<void()> stopFunction = stopWorkers;
    const Joiner joiner{stopFunction, fillers};
    for (std::size_t w = 0; w < workerCount; ++w)
        workers.emplace_back([&] {
            try {
                std::shared_ptr<cg::Context> context;
                std::vector<std::uint8_t> unit;
                // A few neighbouring slices at a time, in one write.
                for (std::size_t u = next++; u < unitOrder.size(); u = next++) {
                    const std::int64_t first = unitOrder[u], end = std::min(first + unitSlices, cgImagesCount);
                    auto& run = *staging[std::size_t(first / slicesPerTexture)];
                    if (!run.fileBacked()) {
                        std::unique_lock lock(mutex);
                        const std::int64_t& uploaded = uploadedEnd[std::size_t(first / slicesPerTexture)];
                        changed.wait(lock, [&] { return stopping || end <= uploaded + heldSlices; });
                    }
                    {
                        std::lock_guard lock(mutex);
                        if (stopping) return;
                    }
                    produce(run, first, end, context, unit);
                    const std::int64_t c = first / chunkSlices;
                    std::lock_guard lock(mutex);
                    drawnIn[std::size_t(c)] += end - first;
                    if (drawnIn[std::size_t(c)] == chunkEnd(c) - c * chunkSlices) changed.notify_all();
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stopping = true;
                changed.notify_all();
            }
        });

    // Each run's texture is made and filled on a thread of its own, every other one on
    // the context beside the GPU thread, so that making and filling textures runs side by
    // side and beside the drawing; the run's file is committed there once it is whole.
    // A provider that is not concurrent has the caller's thread draw and fill the runs.
    std::vector<MtlTexture> textures(runList.size());
    std::vector<SliceBounds> bounds(static_cast<std::size_t>(cgImagesCount));
    const auto fillRun = [&](std::size_t k, bool draws, std::shared_ptr<cg::Context>& context,
                             std::vector<std::uint8_t>& unit) {
        const bool beside = k % 2 == 1;
        const auto [runFirst, runEnd] = runList[k];
        auto d = descriptor;
        d.arrayLength = std::size_t(runEnd - runFirst);
        auto texture = beside ? device->makeTextureBeside(d) : device->makeTexture(d);
        if (!texture)
            qm::fatal("MetalHelper: the device made no texture of " + std::to_string(d.arrayLength) + " slices");
        auto& run = *staging[k];
        RunFile* file = persisting ? files[k].get() : nullptr;
        for (std::int64_t first = runFirst; first < runEnd; first += chunkSlices) {
            const std::int64_t c = first / chunkSlices, end = chunkEnd(c);
            if (draws) {
                produce(run, first, end, context, unit);
            } else {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return failure || drawnIn[std::size_t(c)] == end - first; });
                if (failure) return;
            }
            std::uint8_t* bytes = slicePointer(first);
            const std::size_t slices = std::size_t(end - first), chunkBytes = slices * sliceBytes;
            const std::size_t at = std::size_t(first - runFirst);
            if (beside) texture->replaceSlicesBeside(region, 0, at, slices, bytes, rowBytes, sliceBytes);
            else texture->replaceSlices(region, 0, at, slices, bytes, rowBytes, sliceBytes);
            if (file && file->ok() && !run.fileBacked()) file->append(bytes, chunkBytes);
            for (std::size_t j = 0; j < slices; ++j)
                bounds[std::size_t(first) + j] = opaqueBoundsOf(bytes + j * sliceBytes, size.width, size.height);
            run.uploaded(bytes, chunkBytes);
            if (!draws) {
                std::lock_guard lock(mutex);
                uploadedEnd[k] = end;
                changed.notify_all();
            }
        }
        const int writeFailure = run.fileBacked() ? run.failure() : 0;
        staging[k].reset();
        textures[k] = std::move(texture);
        if (file && file->ok()) {
            if (writeFailure != 0) file->failWriting(writeFailure);
            else file->finish();
        }
    };
    if (workerCount == 0) {
        std::shared_ptr<cg::Context> context;
        std::vector<std::uint8_t> unit;
        for (std::size_t k = 0; k < runList.size(); ++k) fillRun(k, true, context, unit);
    } else {
        for (std::size_t k = 0; k < runList.size(); ++k)
            fillers.emplace_back([&, k] {
                try {
                    std::shared_ptr<cg::Context> none;
                    std::vector<std::uint8_t> unused;
                    fillRun(k, false, none, unused);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!failure) failure = std::current_exception();
                    stopping = true;
                    changed.notify_all();
                }
            });
        for (auto& t : fillers) t.join();
        fillers.clear();
    }
    stopWorkers();
    if (failure) std::rethrow_exception(failure);

    MtlTexturesTuple result;
    result.textures = std::move(textures);
    result.bounds = std::move(bounds);
    for (std::int64_t i = 0; i < cgImagesCount; ++i)
        if (missing[std::size_t(i)]) result.missing.push_back(i);
    if (persisting)
        persisting = std::all_of(files.begin(), files.end(), [](const auto& f) { return f->committed(); });
    if (!persisting) {
        // A run that reached its name goes again: the files of one call belong together.
        for (auto& f : files) {
            if (f->committed()) ::unlink(f->target().c_str());
            else f->discard();
        }
    }
    result.persisted = static_cast<bool>(persistSlicedTo) && (runList.empty() || persisting);
    return result;
}

std::optional<std::vector<MtlTexture>> create2DTextureArray_data(const std::shared_ptr<mtl::Device>& device,
                                                                 cg::Size textureSize, std::int64_t emojisCount,
                                                                 const RunBytesProvider& textureDataProvider,
                                                                 const std::atomic<bool>* stop,
                                                                 std::vector<SliceBounds>* bounds) {
    qm::precondition(device != nullptr, "MetalHelper: no device");
    const PixelSize size = pixelSize(textureSize);
    auto descriptor = arrayDescriptor(size);
    const auto region = mtl::Region::make2D(0, 0, size.width, size.height);
    const std::size_t sliceBytes = size.sliceBytes();

    // Every run's bytes are checked before any texture is made.
    const auto runList = runs(emojisCount);
    std::vector<SliceRunBytes> data;
    for (std::size_t k = 0; k < runList.size(); ++k) {
        const std::size_t slices = std::size_t(runList[k].second - runList[k].first);
        auto bytes = textureDataProvider(std::int64_t(k));
        if (!bytes) {
            logger().error("☢️ No slice data for texture %ld", std::int64_t(k));
            return std::nullopt;
        }
        if (bytes->bytes().size() != slices * sliceBytes) {
            logger().error("☢️ Slice data for texture %ld holds %ld bytes instead of %ld", std::int64_t(k),
                           std::int64_t(bytes->bytes().size()), std::int64_t(slices * sliceBytes));
            return std::nullopt;
        }
        data.push_back(std::move(*bytes));
    }

    // The runs fill side by side, every other one on the context beside the GPU thread;
    // a failed run stops the others.
    std::vector<MtlTexture> textures(runList.size());
    if (bounds) bounds->assign(std::size_t(std::max<std::int64_t>(emojisCount, 0)), SliceBounds{});
    std::atomic<bool> failed = false;
    const auto fillRun = [&](std::size_t k) {
        const bool beside = k % 2 == 1;
        auto d = descriptor;
        d.arrayLength = std::size_t(runList[k].second - runList[k].first);
        auto texture = beside ? device->makeTextureBeside(d) : device->makeTexture(d);
        if (!texture) {
            logger().error("☢️ The device made no texture of %ld slices", std::int64_t(d.arrayLength));
            failed = true;
            return;
        }
        // In chunks, whose file pages leave memory once uploaded: the process never holds
        // a whole run twice.
        const auto& run = data[k];
        const std::uint8_t* bytes = run.bytes().data();
        for (std::size_t s = 0; s < d.arrayLength; s += std::size_t(chunkSlices)) {
            if (failed.load(std::memory_order_relaxed) || (stop && stop->load(std::memory_order_relaxed))) {
                failed = true;
                return;
            }
            const std::size_t n = std::min(d.arrayLength - s, std::size_t(chunkSlices));
            if (beside) texture->replaceSlicesBeside(region, 0, s, n, bytes + s * sliceBytes, size.width * 4, sliceBytes);
            else texture->replaceSlices(region, 0, s, n, bytes + s * sliceBytes, size.width * 4, sliceBytes);
            // While the chunk's pages are still in memory.
            if (bounds)
                for (std::size_t j = s; j < s + n; ++j)
                    (*bounds)[std::size_t(runList[k].first) + j] =
                        opaqueBoundsOf(bytes + j * sliceBytes, size.width, size.height);
            run.releasePages(s * sliceBytes, n * sliceBytes);
        }
        textures[k] = std::move(texture);
    };
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto fillOrNote = [&](std::size_t k) {
        try {
            fillRun(k);
        } catch (...) {
            failed = true;
            std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> fillers;
    // Run 0 and any run that gets no thread fill on the caller's.
    std::vector<std::size_t> here;
    if (!runList.empty()) here.push_back(0);
    for (std::size_t k = 1; k < runList.size(); ++k) {
        try {
            fillers.emplace_back(fillOrNote, k);
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    for (const auto k : here) fillOrNote(k);
    for (auto& t : fillers) t.join();
    if (failure) std::rethrow_exception(failure);
    if (failed) return std::nullopt;
    return textures;
}

}  // namespace MetalHelper

}  // namespace emojis
