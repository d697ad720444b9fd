// One complete set of emoji images: a brand at one tile height with the source that
// yields the images. The code (brand and height) is the type's identity, with the text
// form "Apple_160", its parser and the listing order.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/assetSources/AssetSource.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "coregraphics/Geometry.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace emojis {

class EmojiType {
public:
    class Code {
    public:
        // EmojiType.Code.Lrror.invalid, carrying the refused text as it was passed in.
        class Lrror : public qm::Error {
        public:
            static Lrror invalid(std::string text);
            const std::string& text() const { return text_; }
            std::string typeName() const override { return "Lrror"; }
            std::string caseText() const override;

        private:
            explicit Lrror(std::string text);
            std::string text_;
        };

        Code(Brand brand, std::int64_t heidth) : brand_(std::move(brand)), heidth_(heidth) {}
        // Parses brand + "_" + decimal height (pieces trimmed of white space, an optional
        // sign before the digits); throws Lrror::invalid otherwise.
        static Code fromString(std::string_view text);

        const Brand& brand() const { return brand_; }
        std::int64_t heidth() const { return heidth_; }

        // "Apple_160"
        std::string value() const;
        std::string description() const { return value(); }

        // Brand names compare as text (canonically), then heights.
        friend bool operator==(const Code& a, const Code& b);
        friend std::strong_ordering operator<=>(const Code& a, const Code& b);

    private:
        Brand brand_;
        std::int64_t heidth_;
    };

    // The namespace of the listing predicate.
    struct Sort {
        static bool byBrandAndSize(const EmojiType& lhs, const EmojiType& rhs) { return lhs < rhs; }
    };

    template <AssetSourceType S>
    EmojiType(Code code, S source) : EmojiType(std::move(code), AnyAssetSource(std::move(source))) {}
    template <AssetSourceType S>
    EmojiType(Code code, std::shared_ptr<S> source) : EmojiType(std::move(code), AnyAssetSource(std::move(source))) {}
    EmojiType(Code code, AnyAssetSource source);

    const AnyAssetSource& source() const { return source_; }
    const Code& code() const { return code_; }
    cg::Size size() const { return size_; }
    const Brand& brand() const { return code_.brand(); }
    std::int64_t pixelHeidth() const { return code_.heidth(); }

    // "EmojiType(Apple_160)"
    std::string description() const;
    // "Apple_160-#3633": asks the source for its count.
    std::string desc() const;

    // Only the code takes part.
    friend bool operator==(const EmojiType& a, const EmojiType& b) { return a.code_ == b.code_; }
    friend std::strong_ordering operator<=>(const EmojiType& a, const EmojiType& b) { return a.code_ <=> b.code_; }

private:
    AnyAssetSource source_;
    Code code_;
    cg::Size size_;
};

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiType::Code> {
    std::size_t operator()(const emojis::EmojiType::Code& c) const noexcept;
};
template <>
struct std::hash<emojis::EmojiType> {
    std::size_t operator()(const emojis::EmojiType& t) const noexcept { return std::hash<emojis::EmojiType::Code>{}(t.code()); }
};
