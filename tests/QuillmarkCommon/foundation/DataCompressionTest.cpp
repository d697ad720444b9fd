/*
 * Checks decompression into byte buffers and the lookup of JSON resources, stored plain or
 * compressed, across a list of folders. Stored LZFSE files serve as input along with data deflated
 * on the spot. Failure is reported as an absent result throughout, both for damaged streams and
 * for lookups.
 */
#include "QuillmarkAll/foundation/Data+Compression.h"

#include "foundation/DataFiles.h"
#include "tests/support/Encoders.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path lzfseFixtures() { return bvtest::sourceDir() / "tests/platform/foundation/lzfse"; }

Bytes deflateRaw(const Bytes& plain) { return bvtest::deflateRaw(plain, 6); }

// Creates the target folder first and replaces an existing file, so a test can put a fixture under
// whatever name it needs.
void copyFixture(const std::string& name, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(lzfseFixtures() / name, to, fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(DataCompressionTest, mapsEachCaseToThePlatformIdentifier) {
    // The numbers are spelled out so that reordering the enum cannot change them unnoticed.
    EXPECT_EQ(qm::algorithmIdentifier(qm::Compression::lz4), 0x100);
    EXPECT_EQ(qm::algorithmIdentifier(qm::Compression::zlib), 0x205);
    EXPECT_EQ(qm::algorithmIdentifier(qm::Compression::lzma), 0x306);
    EXPECT_EQ(qm::algorithmIdentifier(qm::Compression::lzfse), 0x801);
}

TEST(DataCompressionTest, collectsOutputAcrossFullBuffers) {
    struct Case { const char* name; std::size_t size; };
    // The sizes sit on both sides of a 4096-byte edge: output that exactly fills a buffer must not
    // lose or repeat a block, and 4097 leaves a single byte for the next one.
    const Case cases[] = {{"one byte", 1}, {"exactly one buffer", 4096}, {"one more", 4097}, {"many", 100'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes plain(c.size);
        // k * k % 23 is worked out first, so the bytes stay between 'a' and 'w'; k = 5 gives 25 %
        // 23 = 2, a 'c'.
        for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = std::uint8_t('a' + k * k % 23);
        EXPECT_EQ(qm::uncompressed(deflateRaw(plain), qm::Compression::zlib), plain);
    }
    const auto plain = ns::readData(lzfseFixtures() / "exactly-4096.plain");
    EXPECT_EQ(qm::uncompressed(ns::readData(lzfseFixtures() / "exactly-4096.lzfse"), qm::Compression::lzfse), plain);
}

TEST(DataCompressionTest, emptyTruncatedAndDamagedBuffersAreAbsent) {
    // Empty input gives none, not an empty buffer, under each of the four algorithms.
    for (auto c : {qm::Compression::lz4, qm::Compression::zlib, qm::Compression::lzma, qm::Compression::lzfse})
        EXPECT_EQ(qm::uncompressed(Bytes{}, c), std::nullopt);
    // A truncated stream: the library keeps asking for input that never comes.
    const auto cut = ns::readData(lzfseFixtures() / "truncated-large-json.lzfse");
    EXPECT_EQ(qm::uncompressed(cut, qm::Compression::lzfse), std::nullopt);
    Bytes deflated = deflateRaw(Bytes(20'000, 'x'));
    // Half the stream is gone and with it the end mark, so the part that could be decoded must not
    // be returned as a result.
    deflated.resize(deflated.size() / 2);
    EXPECT_EQ(qm::uncompressed(deflated, qm::Compression::zlib), std::nullopt);
    EXPECT_EQ(qm::uncompressed(Bytes{1, 2, 3, 4, 5}, qm::Compression::lzma), std::nullopt);
}

TEST(DataCompressionTest, jsonResourcesComeFromTheFirstFolderThatHoldsThem) {
    bvtest::TempDir dir;
    const auto bags = ns::readData(lzfseFixtures() / "bags-json.plain");
    const fs::path one = dir / "one", two = dir / "two", three = dir / "three";
    fs::create_directories(one);
    // "json" wins over "jzip" in one folder, and the plain bytes come back unchecked.
    bvtest::writeFile(two / "r.json", "not json at all");
    copyFixture("bags-json.lzfse", two / "r.jzip");
    // Folder one is still empty, so the search moves on to two.
    EXPECT_EQ(qm::jsonData("r", {one, two}), Bytes(std::string_view("not json at all").begin(), std::string_view("not json at all").end()));
    // Only the compressed form: decoded.
    copyFixture("bags-json.lzfse", three / "r.jzip");
    // Folder three comes before two in the list, so its compressed form wins over the plain file
    // in two.
    EXPECT_EQ(qm::jsonData("r", {one, three, two}), bags);
    // A bad "jzip" in the first folder ends the lookup although the second has a good one.
    bvtest::writeFile(one / "r.jzip", "bvx2 broken");
    EXPECT_EQ(qm::jsonData("r", {one, three}), std::nullopt);
    EXPECT_EQ(qm::jsonData("missing", {two, three}), std::nullopt);
    // With no folders to search, the result is absent as well.
    EXPECT_EQ(qm::jsonData("r", std::vector<fs::path>{}), std::nullopt);
    // A found file that cannot be read (here a folder of that name) makes the lookup absent.
    fs::create_directories(dir / "four" / "r.json");
    EXPECT_EQ(qm::jsonData("r", {dir / "four", three}), std::nullopt);
}

TEST(DataCompressionTest, jsonResourcesThroughPathDescriptions) {
    const fs::path home = ns::FileManager::defaultManager().homeDirectoryForCurrentUser();
    const fs::path folder = home / "jsonDataTest" / "res";
    // This form of the lookup starts from the home folder, so the fixture has to be placed there
    // and is removed at the end.
    copyFixture("small-json.lzfse", folder / "s.jzip");
    const qm::Pascription where(qm::Pascription::Base::home(), "jsonDataTest", "res");
    // EXPECT does not stop the test on a mismatch, so the removal below is still reached.
    EXPECT_EQ(qm::jsonData("s", std::vector<qm::Pascription>{where}), ns::readData(lzfseFixtures() / "small-json.plain"));
    fs::remove_all(home / "jsonDataTest");
}
