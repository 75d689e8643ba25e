// Puts a test program into the code page its literals were compiled in (VENTRIX_TEST_CODE_PAGE):
// the stand-in's process code page on the host, and on Windows the check that the manifest (or
// its absence) gave that code page. The system's text helpers and shown texts follow it. With
// VENTRIX_TEST_WOW64=1 the program also plays a 32-bit process on 64-bit Windows.
#include <cstdlib>
#include <cstring>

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
        const char* wow64 = std::getenv("VENTRIX_TEST_WOW64");
        bool asWow64 = wow64 != nullptr && std::strcmp(wow64, "1") == 0;
        ASSERT_TRUE(sandbox::UseWow64Process(asWow64))
            << (asWow64 ? "asked for" : "not asked for") << " a 32-bit process on 64-bit Windows";
    }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new CodePageEnvironment);

}  // namespace
