#include "Emojis/Metal/MetalHelper.h"

#include "coregraphics/Context.h"
#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <cerrno>
#include <cmath>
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
                         std::move(owner));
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
                                               std::int64_t cgImagesCount, const ImageProvider& cgImagesProvider) {
    qm::precondition(device != nullptr, "MetalHelper: no device");
    const PixelSize size = pixelSize(textureSize);
    const auto runList = runs(cgImagesCount);
    auto descriptor = arrayDescriptor(size);

    auto context = cg::Context::makeBitmap(int(size.width), int(size.height));
    qm::precondition(context != nullptr, "MetalHelper: could not make the bitmap context");
    if (flip) {
        context->translateBy(0, cg::Float(size.height));
        context->scaleBy(1, -1);
    }
    context->setBlendMode(cg::BlendMode::copy);
    const cg::Rect whole{0, 0, cg::Float(size.width), cg::Float(size.height)};
    const auto region = mtl::Region::make2D(0, 0, size.width, size.height);

    MtlTexturesTuple result;
    bool persisting = static_cast<bool>(persistSlicedTo);
    std::vector<std::filesystem::path> written;
    for (std::size_t k = 0; k < runList.size(); ++k) {
        const auto [first, end] = runList[k];
        descriptor.arrayLength = std::size_t(end - first);
        auto texture = device->makeTexture(descriptor);
        if (!texture)
            qm::fatal("MetalHelper: the device made no texture of " + std::to_string(descriptor.arrayLength) +
                      " slices");

        std::optional<RunFile> file;
        if (persisting) {
            file.emplace(persistSlicedTo(std::int64_t(k)));
            if (!file->ok()) persisting = false;
        }
        for (std::int64_t i = first; i < end; ++i) {
            if (auto image = cgImagesProvider(i)) {
                context->draw(*image, whole);
            } else {
                result.missing.push_back(i);
                context->clear(whole);
            }
            const auto slice = context->makeImage();
            const auto bytes = slice->bytes();
            if (persisting) {
                file->append(bytes.data(), bytes.size());
                if (!file->ok()) persisting = false;
            }
            texture->replaceRegion(region, 0, std::size_t(i - first), bytes.data(), size.width * 4, bytes.size());
        }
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
        result.textures.push_back(std::move(texture));
    }
    result.persisted = static_cast<bool>(persistSlicedTo) && persisting;
    return result;
}

std::optional<std::vector<MtlTexture>> create2DTextureArray_data(const std::shared_ptr<mtl::Device>& device,
                                                                 cg::Size textureSize, std::int64_t emojisCount,
                                                                 const RunBytesProvider& textureDataProvider) {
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
        const std::uint8_t* bytes = data->bytes().data();
        for (std::size_t s = 0; s < slices; ++s)
            texture->replaceRegion(region, 0, s, bytes + s * sliceBytes, size.width * 4, sliceBytes);
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace MetalHelper

}  // namespace emojis
