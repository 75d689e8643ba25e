// Puts a test program into the code page its literals were compiled in (VENTRIX_TEST_CODE_PAGE):
// the stand-in's process code page on the host, and on Windows the check that the manifest (or
// its absence) gave that code page. The system's text helpers and shown texts follow it.
#include <gtest/gtest.h>

#include "common/Text.h"
#include "support/Sandbox.h"

namespace {

class CodePageEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(sandbox::UseProcessCodePage(VENTRIX_TEST_CODE_PAGE))
            << "this program's literals are in code page " << VENTRIX_TEST_CODE_PAGE;
        text::UseActiveCodePage();
    }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new CodePageEnvironment);

}  // namespace
