// The program on a Western Windows before version 1903, where the manifest's UTF-8 is not
// honoured and the ANSI code page is 1252: single bytes only, so a byte of 0x80 or above never
// takes the byte after it, not even a backslash. Each case switches the stand-in to code page
// 1252 and back; names are written as their 1252 bytes, and what was stored is read back through
// UTF-8, not through the code page that wrote it. The character rules themselves are in the case
// table of code page 1252 that runs here and under Wine (CodePage1252RegistryTest.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/Program.h"
#include "cli/CommandLine.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "menu/MenuList.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "ui/Globals.h"

namespace {

using namespace platform;
namespace host = platform::host;

class CodePage1252 : public ::testing::Test {
  protected:
    void SetUp() override {
        host::ResetPlatform();
        UseCodePage(kCodePage1252);
    }
    void TearDown() override {
        EXPECT_EQ(0u, host::OpenKeyHandleCount()) << "registry keys left open";
        UseCodePage(VENTRIX_TEST_CODE_PAGE);
    }
    static void UseCodePage(std::uint32_t codePage) {
        host::SetCodePage(codePage);
        text::UseActiveCodePage();
    }
    // The stored keys below the shell key, read in UTF-8.
    static std::map<std::string, std::string> StoredMenu() {
        host::SetCodePage(kCodePageUtf8);
        std::map<std::string, std::string> menu;
        const std::string shell =
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell";
        for (const auto& [path, values] : host::RegistrySnapshot()) {
            if (path.rfind(shell, 0) == 0) {
                menu[path.substr(shell.size())] = values;
            }
        }
        host::SetCodePage(kCodePage1252);
        return menu;
    }
};

TEST_F(CodePage1252, AnEntryNamedWithAnUmlautIsWrittenAsItsOwnKey) {
    host::WriteFile("C:\\Apps\\tool.exe", "MZ");
    ASSERT_EQ(0, RunCommandLine({"add", "C:\\Apps\\tool.exe", "--name", "Men\xFC"},
                                "C:\\Tools\\VentrixCmd.exe"));
    std::map<std::string, std::string> menu = StoredMenu();
    ASSERT_EQ(1u, menu.count("\\Men\xC3\xBC")) << "no key for the entry";
    EXPECT_EQ(1u, menu.count("\\Men\xC3\xBC\\command"));
    EXPECT_EQ(3u, menu.size()) << "only the shell key, the entry and its command";
    EXPECT_EQ("", menu[""]) << "values written on the shell key itself";
}

TEST_F(CodePage1252, TheRunDirectoryIsCutAtItsLastBackslash) {
    host::SetModuleFileName("C:\\Outils\\Caf\xE9\\Ventrix.exe");
    host::SetUserSteps({[] { host::PressCloseBox(host::TopLevelWindows().front()); }});
    host::RunProcess(RunProgram);
    EXPECT_EQ("C:\\Outils\\Caf\xE9", runDirectory);
    EXPECT_EQ("Ventrix.exe", executableName);
}

}  // namespace
