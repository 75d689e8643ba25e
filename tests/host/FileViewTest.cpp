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

// True only when this run is a 32-bit process on 64-bit Windows. Expectations branch on it because
// such a process sees System32 redirected to SysWOW64 and gets the x86 folder for %ProgramFiles%,
// while Explorer sees neither.
bool AsWow64() {
    return host::CurrentProcessKind() == host::ProcessKind::Wow64;
}

// The length of a path in UTF-16 characters, as MAX_PATH counts it.
std::size_t Utf16Length(const std::string& text) {
    // One is taken off because the count for a null buffer includes the terminating null, which
    // LinkPath adds back when it sizes its buffer. Each Chinese character counts as one unit here
    // but as three bytes in std::string::size(), so the MAX_PATH loops below use this function and
    // not size().
    return static_cast<std::size_t>(MultiByteToWideChar(text.c_str(), nullptr, 0) - 1);
}

// What GetShellLinkPath gives for the shortcut with these flags.
std::string LinkPath(const std::string& shortcut, std::uint32_t flags) {
    // The handle is released on every path before returning, so a failed load leaves no link
    // object open.
    ShellLinkHandle link = CreateShellLink();
    // The shortcut path is widened first because LoadShellLink takes UTF-16, and the buffer gets
    // exactly the counted units plus the null.
    std::vector<char16_t> wide(Utf16Length(shortcut) + 1);
    MultiByteToWideChar(shortcut.c_str(), wide.data(), static_cast<int>(wide.size()));
    char target[1024] = {};
    // The && skips GetShellLinkPath when the load fails, and the zeroed 1024-byte target keeps the
    // string terminated if nothing is written.
    bool read =
        LoadShellLink(link, wide.data()) && GetShellLinkPath(link, target, sizeof target, flags);
    ReleaseShellLink(link);
    // "<unread>" matches no expected path, so a failed read shows up as a mismatch naming it
    // rather than as an empty string.
    return read ? std::string(target) : "<unread>";
}

// Each path is checked twice. PathToOpenNative gives what this process must open to reach the file
// Explorer would reach, so under WOW64 a System32 folder becomes Sysnative. ExpandAsNative only
// expands variables to their 64-bit values. The cases show that variable names match in any letter
// case. System32 is swapped only as a whole folder name directly under C:\Windows, so System32x
// and D:\Windows\System32 stay as written. Unset names are left unexpanded.
TEST_F(FileView, PathsToOpenAreThoseOfA64BitProcess) {
    struct Case {
        const char* label;
        std::string path;
        std::string native;  // what a 64-bit process, or any process on 32-bit Windows, opens
        std::string wow64;   // what a 32-bit process on 64-bit Windows opens
    };
    // Both columns hold the 64-bit folder, because even a WOW64 run must expand %ProgramFiles% to
    // the folder Explorer uses, not its own x86 value.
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
             // Its closing '%' opens nothing: "ProgramFiles%" is no reference.
             Case{"a name not set before a folder's name", "C:\\%NoSuchName%ProgramFiles%\\a.exe",
                  "C:\\%NoSuchName%ProgramFiles%\\a.exe", "C:\\%NoSuchName%ProgramFiles%\\a.exe"},
         }) {
        SCOPED_TRACE(c.label);
        // Under WOW64, only the System32 rows differ from the native column.
        EXPECT_EQ(AsWow64() ? c.wow64 : c.native, PathToOpenNative(c.path));
        // The expansion alone never goes by Sysnative: it is what is installed.
        EXPECT_EQ(c.native, ExpandAsNative(c.path));
    }
}

// With both W6432 variables removed, ExpandAsNative can only fall back on the process's own
// ProgramFiles and CommonProgramFiles. A WOW64 run therefore gets the x86 folder here, unlike the
// cases above.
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
    // The shortcut stores the unexpanded variable, which kSlgpRawPath returns as stored.
    Shortcut("C:\\桌面\\Contoso.lnk", "%ProgramFiles%\\Contoso\\Contoso.exe");
    EXPECT_EQ("%ProgramFiles%\\Contoso\\Contoso.exe",
              LinkPath("C:\\桌面\\Contoso.lnk", kSlgpRawPath));
    // With flags 0 the path is expanded in the calling process's own view. So a WOW64 run gets the
    // x86 folder, in contrast to ExpandAsNative above.
    EXPECT_EQ(AsWow64() ? "C:\\Program Files (x86)\\Contoso\\Contoso.exe"
                        : "C:\\Program Files\\Contoso\\Contoso.exe",
              LinkPath("C:\\桌面\\Contoso.lnk", 0));

    // The file exists only in System32. A native run finds it there, and a WOW64 run reaches it
    // only through Sysnative, because its System32 is redirected.
    host::WriteFile("C:\\Windows\\System32\\仅64位.exe", "MZ");
    FileInfo info;
    EXPECT_EQ(!AsWow64(), GetFileInfo("C:\\Windows\\System32\\仅64位.exe", &info));
    EXPECT_EQ(AsWow64(), GetFileInfo("C:\\Windows\\Sysnative\\仅64位.exe", &info));
    // The version block exists only in SysWOW64. The System32 name yields a non-zero size only
    // when redirection sends a WOW64 run there.
    host::AddVersionInfo("C:\\Windows\\SysWOW64\\仅32位.exe", host::BuildVersionBlock({}, {}));
    EXPECT_EQ(AsWow64(), GetFileVersionInfoSizeA("C:\\Windows\\System32\\仅32位.exe") != 0);

    std::string longPath = "C:\\";
    // Each pass adds 7 characters to the 3 of "C:\", so the loop stops at 262 after 37 passes.
    // With "a.exe" the path is 267 characters, past MAX_PATH even though the file is on disk.
    while (longPath.size() < 260) {
        longPath += "folder\\";
    }
    longPath += "a.exe";
    host::WriteFile(longPath, "MZ");
    EXPECT_FALSE(GetFileInfo(longPath.c_str(), &info)) << "past MAX_PATH for the 8-bit calls";
}

// The programs on the disk of the cases below: 64-bit ones with 32-bit twins of other
// descriptions, one only in System32, a 32-bit one alone.
void InstallPrograms() {
    // Each 64-bit program and its 32-bit twin carry different descriptions, so the name offered
    // shows which copy was read.
    Program("C:\\Program Files\\Contoso\\Contoso.exe", "Contoso 64 位");
    Program("C:\\Program Files (x86)\\Contoso\\Contoso.exe", "Contoso 32 位");
    Program("C:\\Program Files\\Common Files\\Contoso\\更新.exe", "更新程序 64 位");
    Program("C:\\Program Files (x86)\\Common Files\\Contoso\\更新.exe", "更新程序 32 位");
    Program("C:\\Windows\\System32\\整理工具.exe", "磁盘整理 64 位");
    Program("C:\\Windows\\System32\\记事本.exe", "记事本 64 位");
    Program("C:\\Windows\\SysWOW64\\记事本.exe", "记事本 32 位");
    Program("C:\\Program Files (x86)\\旧软件\\旧工具.exe", "旧工具");
}

// Every case runs once dropped on the window and once from the command line. Each run starts fresh
// so that no earlier install carries over.
TEST_F(FileView, ThePathInstalledIsTheOneExplorerStarts) {
    struct Case {
        const char* label;
        std::string target;  // a shortcut's target as its link stores it; empty: no shortcut
        std::string file;    // the file offered when there is no shortcut
        std::string installed;
        std::string name;  // the first name offered: the installed file's description
    };
    const std::string contoso = "C:\\Program Files\\Contoso\\Contoso.exe";
    const std::string notepad = "C:\\Windows\\System32\\记事本.exe";
    const std::string defrag = "C:\\Windows\\System32\\整理工具.exe";
    for (const Case& c : {
             Case{"a shortcut into Program Files", "%ProgramFiles%\\Contoso\\Contoso.exe", "",
                  contoso, "Contoso 64 位"},
             Case{"the variable in other letter case", "%PROGRAMFILES%\\Contoso\\Contoso.exe", "",
                  contoso, "Contoso 64 位"},
             Case{"a shortcut into the common files", "%CommonProgramFiles%\\Contoso\\更新.exe", "",
                  "C:\\Program Files\\Common Files\\Contoso\\更新.exe", "更新程序 64 位"},
             Case{"a 32-bit program stays where it is", "%ProgramFiles(x86)%\\旧软件\\旧工具.exe",
                  "", "C:\\Program Files (x86)\\旧软件\\旧工具.exe", "旧工具"},
             Case{"a shortcut to a program only System32 has", defrag, "", defrag,
                  "磁盘整理 64 位"},
             Case{"a shortcut into System32 by %SystemRoot%", "%SystemRoot%\\System32\\记事本.exe",
                  "", notepad, "记事本 64 位"},
             Case{"System32 in other letter case", "c:\\WINDOWS\\system32\\记事本.exe", "",
                  "c:\\WINDOWS\\system32\\记事本.exe", "记事本 64 位"},
             Case{"a program only System32 has, dropped itself", "", defrag, defrag,
                  "磁盘整理 64 位"},
             Case{"a program System32 and SysWOW64 have, dropped itself", "", notepad, notepad,
                  "记事本 64 位"},
         }) {
        // Fresh and InstallPrograms run inside this loop so that the second pass starts from the
        // same disk and registry as the first.
        for (bool commandLine : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (commandLine ? ", VentrixCmd add" : ", dropped"));
            Fresh();
            InstallPrograms();
            std::string offered = c.file;
            if (!c.target.empty()) {
                // The shortcut's own file name is built from the expected description. The link
                // file therefore lives on the desktop and not beside its target.
                offered = "C:\\Users\\李雷\\Desktop\\" + c.name + ".lnk";
                Shortcut(offered, c.target);
            }
            Offer offer = commandLine ? Added(offered) : Dropped(offered);
            if (commandLine) {
                EXPECT_EQ(kExitDone, offer.exitCode);
            } else {
                // These are asserts because front() on an empty candidate list would be undefined.
                ASSERT_TRUE(offer.nameWindowOpened);
                ASSERT_FALSE(offer.candidates.empty());
                EXPECT_EQ(c.name, offer.candidates.front());
            }
            // The success text must be the only message shown.
            EXPECT_EQ(std::vector<std::string>{texts::kInstallSucceeded}, offer.shown);
            // The recorded path is the 64-bit one even on a WOW64 run. A %ProgramFiles% target
            // installs under C:\Program Files, and System32 stays System32 with its letter case
            // kept, never Sysnative.
            ExpectInstalled(c.name, c.installed);
            // No shell link object may remain open once the offer is handled.
            EXPECT_EQ(0u, host::OpenShellLinkCount());
        }
    }
}

TEST_F(FileView, ShortcutsToNoFileInstallNothing) {
    std::string tooLong = "C:\\";
    // Each pass adds 9 UTF-16 units, 8 characters and a backslash. Starting from 3, the loop stops
    // at 264 after 29 passes, and "工具.exe" brings the path to 270.
    while (Utf16Length(tooLong) < 260) {
        tooLong += "很长的文件夹名称\\";
    }
    tooLong += "工具.exe";
    // Within MAX_PATH as the link stores it, past it once expanded.
    std::string folder = "%ProgramFiles%\\";
    // "%ProgramFiles%\" and "\工具.exe" give 22 units, and 37 'd's bring the path to 259. Expanding
    // the 14-unit name to the 16 units of "C:\Program Files" makes it 261. The asserts below hold
    // this whether the variable's length changes or not.
    while (Utf16Length(folder + "\\工具.exe") < 259) {
        folder += "d";
    }
    const std::string longOnceExpanded = folder + "\\工具.exe";
    ASSERT_LT(Utf16Length(longOnceExpanded), 260u);
    ASSERT_GE(Utf16Length(ExpandAsNative(longOnceExpanded)), 260u);
    struct Case {
        const char* label;
        std::string target;  // as the link stores it
        // An empty value means the refusal names no file at all.
        std::string shown;   // the file name the refusal names
        // When false, the .lnk file keeps only the one byte written below and gets no link data.
        bool isLink;
    };
    for (const Case& c : {
             Case{"a folder named like a program", "C:\\Tools\\Contoso.exe", "Contoso.exe", true},
             Case{"a web address", "https://example.com/下载/setup.exe", "setup.exe", true},
             Case{"a drive that is not there", "Q:\\工具\\tool.exe", "tool.exe", true},
             Case{"an item ID list with no file-system path", "", "", true},
             Case{"a path longer than MAX_PATH", tooLong, "工具.exe", true},
             Case{"a path longer than MAX_PATH once expanded", longOnceExpanded, "工具.exe", true},
             Case{"a 64-bit program gone, its 32-bit twin left",
                  "%ProgramFiles%\\Contoso\\Gone.exe", "Gone.exe", true},
             Case{"a file that is no shell link", "C:\\Apps\\tool.exe", "", false},
         }) {
        for (bool commandLine : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (commandLine ? ", VentrixCmd add" : ", dropped"));
            Fresh();
            // A command entry is put in place before each offer.
            sandbox::SetText(kShell + "\\Keep\\command", "", "keep.exe");
            // Writing a file inside makes "C:\Tools\Contoso.exe" a folder, which is what the first
            // case's target points to.
            host::WriteFile("C:\\Tools\\Contoso.exe\\说明.txt", "a file in the folder");
            // Each target below that must be refused is given something on disk. The long paths
            // exist, and Gone.exe exists only in the x86 folder. So the refusals follow from the
            // path rules and the 64-bit view, not from an empty disk.
            host::WriteFile(tooLong, "MZ");
            host::WriteFile(ExpandAsNative(longOnceExpanded), "MZ");
            host::WriteFile("C:\\Program Files (x86)\\Contoso\\Gone.exe", "MZ");
            host::WriteFile("C:\\Apps\\tool.exe", "MZ");
            const std::string link = "C:\\Users\\李雷\\Desktop\\坏 快捷方式.lnk";
            // The one-byte file is written first, so the non-link case still offers an existing
            // .lnk file.
            host::WriteFile(link, "L");
            if (c.isLink) {
                host::AddShortcut(link, c.target);
            }
            Offer offer = commandLine ? Added(link) : Dropped(link);
            ExpectRefused(offer, c.shown, commandLine);
            EXPECT_EQ(0u, host::OpenShellLinkCount());
        }
    }
}

// A missing file named to the command line is said to be missing, as ever; through the
// 64-bit picture, a program only System32 has is there.
TEST_F(FileView, TheCommandLineLooksForTheFileAsExplorerWould) {
    Program("C:\\Windows\\System32\\整理工具.exe", "磁盘整理 64 位");
    Program("C:\\Windows\\SysWOW64\\仅32位.exe", "仅 32 位");
    // On a WOW64 run a plain look at this System32 path would land in SysWOW64, which lacks the
    // file. Through the 64-bit view it is found and installed.
    Offer there = Added("C:\\Windows\\System32\\整理工具.exe");
    EXPECT_EQ(kExitDone, there.exitCode);
    ExpectInstalled("磁盘整理 64 位", "C:\\Windows\\System32\\整理工具.exe");
    for (const std::string& missing :
         {std::string("C:\\Windows\\System32\\仅32位.exe"), std::string("C:\\Apps\\不存在.exe")}) {
        SCOPED_TRACE(missing);
        Offer gone = Added(missing);
        EXPECT_EQ(kExitFailed, gone.exitCode);
        EXPECT_EQ(std::vector<std::string>{text::Format(texts::kCliFileMissing, {missing})},
                  gone.shown);
        // A failed add must leave the registry exactly as it was before the offer.
        EXPECT_EQ(gone.registryBefore, host::RegistrySnapshot());
    }
}

}  // namespace
