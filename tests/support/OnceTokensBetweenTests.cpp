// once() remembers its tokens for the process's life: every test starts from the tokens
// the one before it started from, so a block that runs once runs in each test that
// expects it, also when tests are repeated or shuffled.
#include "TestSupport.h"

#include "QuillmarkAll/os/Dispatch+Quillmark.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    bvtest::restoredAfterEveryTest([] {
        return [tokens = qm::onceTokensUsed()]() mutable { qm::restoreOnceTokens(std::move(tokens)); };
    });
    return true;
}();

}  // namespace
