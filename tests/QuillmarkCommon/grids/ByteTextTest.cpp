// The byte text of a buffer. The block size goes in as an optional, which keeps the call
// apart from the raw dump makeHexString(bytes, length, …) of UnalignedReads.h.
#include "QuillmarkAll/grids/NumberTexts.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteTextTest, blocksLimitsAndCase) {
    const qm::Data five{1, 2, 3, 4, 5};
    EXPECT_EQ(qm::makeHexString(five, std::optional<qm::Int>(2), qm::Int(4), true), "0102 0304...");
    EXPECT_EQ(qm::makeHexString(five, std::optional<qm::Int>(2), qm::Int(5), true), "0102 0304 05");
    EXPECT_EQ(qm::makeHexString(five, std::nullopt, std::nullopt, true), "0102030405");
    EXPECT_EQ(qm::makeHexString(std::uint32_t(0x0A0B0C0D), qm::Int(1), std::nullopt, true), "0D 0C 0B 0A");
}

}  // namespace
