// Files as Explorer sees them. The program runs as a 64-bit process and again as a 32-bit one
// on 64-bit Windows (ctest's wow64. cases); whichever it is, what it checks, reads and
// installs is what Explorer, a 64-bit process, will start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/FileViewFixture.h"
#include "platform/FileView.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/Version.h"

namespace {

using namespace fileview;

bool AsWow64() {
    return host::CurrentProcessKind() == host::ProcessKind::Wow64;
}

// The length of a path in UTF-16 characters, as MAX_PATH counts it.
std::size_t Utf16Length(const std::string& text) {
    return static_cast<std::size_t>(MultiByteToWideChar(text.c_str(), nullptr, 0) - 1);
}

// What GetShellLinkPath gives for the shortcut with these flags.
std::string LinkPath(const std::string& shortcut, std::uint32_t flags) {
    ShellLinkHandle link = CreateShellLink();
    std::vector<char16_t> wide(Utf16Length(shortcut) + 1);
    MultiByteToWideChar(shortcut.c_str(), wide.data(), static_cast<int>(wide.size()));
    char target[1024] = {};
    bool read =
        LoadShellLink(link, wide.data()) && GetShellLinkPath(link, target, sizeof target, flags);
    ReleaseShellLink(link);
    return read ? std::string(target) : "<unread>";
}

TEST_F(FileView, PathsToOpenAreThoseOfA64BitProcess) {
    struct Case {
        const char* label;
        std::string path;
        std::string native;  // what a 64-bit process, or any process on 32-bit Windows, opens
        std::string wow64;   // what a 32-bit process on 64-bit Windows opens
    };
    const std::string programs = "C:\\Program Files\\Contoso\\Contoso.exe";
    for (const Case& c : {
             Case{"%ProgramFiles%", "%ProgramFiles%\\Contoso\\Contoso.exe", programs, programs},
             Case{"a name in any letter case", "%programFILES%\\Contoso\\Contoso.exe", programs,
                  programs},
             Case{"%CommonProgramFiles%", "%CommonProgramFiles%\\共享\\组件.exe",
                  "C:\\Program Files\\Common Files\\共享\\组件.exe",
                  "C:\\Program Files\\Common Files\\共享\\组件.exe"},
             Case{"the 32-bit folder asked for by name", "%ProgramFiles(x86)%\\旧\\旧.exe",
                  "C:\\Program Files (x86)\\旧\\旧.exe", "C:\\Program Files (x86)\\旧\\旧.exe"},
             Case{"System32", "C:\\Windows\\System32\\记事本.exe",
                  "C:\\Windows\\System32\\记事本.exe", "C:\\Windows\\Sysnative\\记事本.exe"},
             Case{"System32 by %SystemRoot%", "%SystemRoot%\\System32\\drivers\\etc\\hosts",
                  "C:\\Windows\\System32\\drivers\\etc\\hosts",
                  "C:\\Windows\\Sysnative\\drivers\\etc\\hosts"},
             Case{"System32 in other letter case, the folder itself", "c:\\WINDOWS\\system32",
                  "c:\\WINDOWS\\system32", "c:\\WINDOWS\\Sysnative"},
             Case{"a folder that only begins like System32", "C:\\Windows\\System32x\\a.exe",
                  "C:\\Windows\\System32x\\a.exe", "C:\\Windows\\System32x\\a.exe"},
             Case{"SysWOW64 itself", "C:\\Windows\\SysWOW64\\a.exe", "C:\\Windows\\SysWOW64\\a.exe",
                  "C:\\Windows\\SysWOW64\\a.exe"},
             Case{"System32 outside the Windows folder", "D:\\Windows\\System32\\a.exe",
                  "D:\\Windows\\System32\\a.exe", "D:\\Windows\\System32\\a.exe"},
             Case{"a name not set stays as written", "C:\\%未设置%\\%NoSuchName%\\a.exe",
                  "C:\\%未设置%\\%NoSuchName%\\a.exe", "C:\\%未设置%\\%NoSuchName%\\a.exe"},
         }) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AsWow64() ? c.wow64 : c.native, PathToOpenNative(c.path));
        // The expansion alone never goes by Sysnative: it is what is installed.
        EXPECT_EQ(c.native, ExpandAsNative(c.path));
    }
}

TEST_F(FileView, WithoutThe64BitVariablesTheProcessKeepsItsOwnValues) {
    // 32-bit Windows sets no ProgramW6432 or CommonProgramW6432.
    host::SetEnvironmentVariable("ProgramW6432", std::nullopt);
    host::SetEnvironmentVariable("CommonProgramW6432", std::nullopt);
    const std::string own = AsWow64() ? "C:\\Program Files (x86)" : "C:\\Program Files";
    EXPECT_EQ(own + "\\Contoso\\Contoso.exe",
              ExpandAsNative("%ProgramFiles%\\Contoso\\Contoso.exe"));
    EXPECT_EQ(own + "\\Common Files\\a.exe", ExpandAsNative("%CommonProgramFiles%\\a.exe"));
}

// The stand-in shows what Windows shows each kind of process.
TEST_F(FileView, TheStandInShowsEachProcessItsOwnPicture) {
    Shortcut("C:\\桌面\\Contoso.lnk", "%ProgramFiles%\\Contoso\\Contoso.exe");
    EXPECT_EQ("%ProgramFiles%\\Contoso\\Contoso.exe",
              LinkPath("C:\\桌面\\Contoso.lnk", kSlgpRawPath));
    EXPECT_EQ(AsWow64() ? "C:\\Program Files (x86)\\Contoso\\Contoso.exe"
                        : "C:\\Program Files\\Contoso\\Contoso.exe",
              LinkPath("C:\\桌面\\Contoso.lnk", 0));

    host::WriteFile("C:\\Windows\\System32\\仅64位.exe", "MZ");
    FileInfo info;
    EXPECT_EQ(!AsWow64(), GetFileInfo("C:\\Windows\\System32\\仅64位.exe", &info));
    EXPECT_EQ(AsWow64(), GetFileInfo("C:\\Windows\\Sysnative\\仅64位.exe", &info));
    host::AddVersionInfo("C:\\Windows\\SysWOW64\\仅32位.exe", host::BuildVersionBlock({}, {}));
    EXPECT_EQ(AsWow64(), GetFileVersionInfoSizeA("C:\\Windows\\System32\\仅32位.exe") != 0);

    std::string longPath = "C:\\";
    while (longPath.size() < 260) {
        longPath += "folder\\";
    }
    longPath += "a.exe";
    host::WriteFile(longPath, "MZ");
    EXPECT_FALSE(GetFileInfo(longPath.c_str(), &info)) << "past MAX_PATH for the 8-bit calls";
}

}  // namespace
