// The image-folder source: one PNG file per eid, named after its scalars in hexadecimal
// by one of three rules (1f44d-1f3fd.png, 00a9.png, emoji_u00a9.png). The folder is listed
// once, when the source is made; images are read from their files on every request.
// Each listed eid keeps the file name it was found under (file names are case-sensitive
// here), and only eids that were not listed get a name built from the folder's rule.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/assetSources/AssetSource.h"
#include "QuillmarkAll/os/errors/QmError.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace emojis::AssetSourze {

class Dir final : public AssetSource {
public:
    class FilenameHandler {
    public:
        class FilenameConstructionRule {
        public:
            enum Value { regular, regularPadded, prefixEmojiUnderscoreSeparated };
            constexpr FilenameConstructionRule(Value value) : value_(value) {}
            constexpr Value value() const { return value_; }
            friend constexpr bool operator==(FilenameConstructionRule, FilenameConstructionRule) = default;

            // From the names in listing order (at least one name): of the image files (a
            // .png that is not hidden) that one of the rules reads, the emoji_u ones or the
            // others, whichever are more, tell the prefix; a tie goes to the first of them.
            static FilenameConstructionRule from(const std::vector<std::string>& sampleFilenames);
            std::string filename(const UInt32s& values) const;
            // The values a base name (without extension) stands for; none when a part is
            // no hexadecimal number of at most 32 bits. Non-scalars are dropped.
            std::optional<UInt32s> uint32s(std::string_view baseName) const;

        private:
            Value value_;
        };

        struct Ignored {
            std::string filename;
        };
        struct Excess {
            std::string filename;
        };
        struct Eid {
            EmojiIdentifier eid;
        };
        struct NotNormalizedUint32s {
            UInt32sStruct uint32s;
        };
        using FilenameKind = std::variant<Ignored, Excess, Eid, NotNormalizedUint32s>;

        explicit FilenameHandler(FilenameConstructionRule rule) : constructionRule(rule) {}
        FilenameKind analyseFilename(const std::string& filename, const std::string& assetSourceDebugInfo) const;

        FilenameConstructionRule constructionRule;
    };

    class DirEnumeratorError : public qm::Error {
    public:
        static DirEnumeratorError emptyAssetsDirectory(std::filesystem::path url);
        const std::filesystem::path& url() const { return url_; }
        std::string typeName() const override { return "DirEnumeratorError"; }
        std::string caseText() const override;

    private:
        explicit DirEnumeratorError(std::filesystem::path url);
        std::filesystem::path url_;
    };

    struct ParsingData {
        explicit ParsingData(FilenameHandler handler) : filenameHandler(handler) {}

        FilenameHandler filenameHandler;
        EidSet eids;
        std::unordered_map<EmojiIdentifier, UInt32sStruct> eid2uintStruct;
        std::vector<std::string> excessFilenames;
        std::vector<EmojiIdentifier> eids_all;
        // The name each listed eid was found under (for the keys of eid2uintStruct, the
        // name of the scalars kept there).
        std::unordered_map<EmojiIdentifier, std::string> eid2filename;

        bool isPure() const { return eid2uintStruct.empty() && excessFilenames.empty(); }
        void updateDerivedPropreties();
        std::string description() const;

        // Lists the folder (hidden entries skipped, names in ascending byte order so that
        // the rule and the winners of duplicates do not depend on the file system) and
        // reads every name. Throws the listing's ns::FileError, or emptyAssetsDirectory.
        static ParsingData fromParsingDir(const std::filesystem::path& url, const std::string& assetSourceDebugInfo);
    };

    // Reads the folder; throws what fromParsingDir throws.
    explicit Dir(std::filesystem::path url);

    const std::filesystem::path& folderUrl() const { return url_; }
    const ParsingData& parsingData() const { return parsingData_; }

    std::string info() const override { return info_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return true; }
    std::vector<EmojiIdentifier> eids() const override { return eids_; }
    EidSet eids_set() const override { return eids_set_; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return excessFilenames_; }
    bool hasImage(const EmojiIdentifier& eid) const override;
    ns::ImagePtr image(const EmojiIdentifier& eid) const override;
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override;
    std::filesystem::path url(const EmojiIdentifier& eid) const override;
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override;
    // The stamp scripts/prepare-assets leaves in the brand folder, if any, and every file's
    // name, size, time and file number.
    std::string artStamp() const override;
    // Each image is its own file, read and decoded without shared state.
    bool makesImagesConcurrently() const override { return true; }

private:
    std::filesystem::path url_;
    std::string info_;
    std::string code_;
    ParsingData parsingData_;
    std::vector<EmojiIdentifier> eids_;
    EidSet eids_set_;
    std::vector<std::string> excessFilenames_;
};

}  // namespace emojis::AssetSourze
