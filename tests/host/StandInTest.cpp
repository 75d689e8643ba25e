// What only the host stand-in offers: counted handles, planned failures, the elevation
// switch and the message dispatcher, and the system's behaviour under them; and its files and
// folders, with hard links, reparse points and names that answer each open anew.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/OwnedHandle.h"
#include "menu/MenuList.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "registry/RegistryValue.h"
#include "support/Sandbox.h"

namespace {

using namespace platform;
namespace host = platform::host;
using sandbox::kMachine;
using sandbox::kUser;

class StandIn : public sandbox::RegistryCase {};

TEST_F(StandIn, CountsOpenHandlesButNotRoots) {
    sandbox::CreateKey(kUser);
    EXPECT_EQ(0u, host::OpenKeyHandleCount());
    KeyHandle key = nullptr;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyA(RootKey(Root::CurrentUser), sandbox::kUserSub, &key));
    KeyHandle same = nullptr;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyA(key, "", &same));
    KeyHandle root = nullptr;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyA(RootKey(Root::LocalMachine), nullptr, &root));
    EXPECT_EQ(1u, host::OpenKeyHandleCount());
    EXPECT_EQ(kErrorSuccess, RegCloseKey(key));
    EXPECT_EQ(0u, host::OpenKeyHandleCount());
}

TEST_F(StandIn, PlannedFailuresHitTheNthCall) {
    sandbox::CreateKey(kUser);
    host::FailCall("RegOpenKeyExA", 2, kErrorAccessDenied);
    EXPECT_TRUE(registry.KeyOrValueExists(kUser));
    EXPECT_FALSE(registry.KeyOrValueExists(kUser));
    EXPECT_TRUE(registry.KeyOrValueExists(kUser));
    std::size_t before = host::RegistryCallCount();
    host::FailCall("*", 1, kErrorFileNotFound);
    EXPECT_FALSE(registry.KeyOrValueExists(kUser));
    EXPECT_EQ(before + 1, host::RegistryCallCount());
}

// A key whose security denies rights (one owned by TrustedInstaller, say) refuses them to every
// open, whoever asks; an open for the most allowed gets the rest, and a deletion by name fails.
TEST_F(StandIn, RightsDeniedOnAKeyAreRefusedToEveryOpen) {
    const std::string owned = std::string(kMachine) + "\\Owned";
    sandbox::SetText(owned, "v", "x");
    host::DenyKeyRights(owned, kDelete | kKeySetValue);
    KeyHandle machine = RootKey(Root::LocalMachine);
    const char* path = "SOFTWARE\\VentrixTests\\Owned";
    struct Case {
        const char* label;
        std::uint32_t access;
        Status expected;
    };
    for (const Case& c : {
             Case{"read", kKeyRead, kErrorSuccess},
             Case{"delete", kKeyRead | kDelete, kErrorAccessDenied},
             Case{"write", kKeyWrite, kErrorAccessDenied},
         }) {
        OwnedKey key;
        EXPECT_EQ(c.expected,
                  RegOpenKeyExA(machine, path, c.access | kKeyWow6464Key, key.Receive()))
            << c.label;
        if (c.expected != kErrorSuccess) {
            EXPECT_EQ(nullptr, key.Release()) << c.label;
        }
    }
    OwnedKey most;
    ASSERT_EQ(kErrorSuccess,
              RegOpenKeyExA(machine, path, kMaximumAllowed | kKeyWow6464Key, most.Receive()));
    const unsigned char data[] = "y";
    EXPECT_EQ(kErrorAccessDenied, RegSetValueExA(most.Get(), "v", kRegSz, data, 2));
    EXPECT_EQ(kErrorAccessDenied, NtDeleteKey(most.Get()));
    most.Reset();
    OwnedKey parent;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyExA(machine, sandbox::kMachineSub,
                                           kKeyAllAccess | kKeyWow6464Key, parent.Receive()));
    EXPECT_EQ(kErrorAccessDenied, RegDeleteKeyExA(parent.Get(), "Owned", kKeyWow6464Key));
    EXPECT_EQ("x", registry.ReadString(owned, "v"));
}

// An action planned before a call runs then, as another process acting at that moment would;
// its own calls are counted and never run it again.
TEST_F(StandIn, AnActionRunsJustBeforeTheChosenCall) {
    sandbox::SetText(kUser, "v", "before");
    std::vector<std::string> seen;
    // Each read queries twice, the size first: the third query begins the second read.
    host::BeforeCall("RegQueryValueExA", 3, [&] { sandbox::SetText(kUser, "v", "after"); });
    for (int i = 0; i < 3; ++i) {
        seen.push_back(registry.ReadString(kUser, "v"));
    }
    EXPECT_EQ((std::vector<std::string>{"before", "after", "after"}), seen);
}

TEST_F(StandIn, WithoutElevationLocalMachineIsReadOnly) {
    const std::string entry = std::string(kMachine) + "\\Entry";
    sandbox::SetText(entry, "v", "x");
    sandbox::CreateKey(entry + "\\Child");
    host::SetElevated(false);
    KeyHandle machine = RootKey(Root::LocalMachine);
    OwnedKey key;
    // In the view the scratch key was made in, whichever process this is.
    constexpr std::uint32_t kMost = kMaximumAllowed | kKeyWow6464Key;
    EXPECT_EQ(kErrorAccessDenied, RegOpenKeyExA(machine, sandbox::kMachineSub,
                                                kKeyWrite | kKeyWow6464Key, key.Receive()));
    EXPECT_EQ(kErrorAccessDenied, RegCreateKeyExA(machine, "SOFTWARE\\VentrixTests\\New", kMost,
                                                  key.Receive(), nullptr));
    ASSERT_EQ(kErrorSuccess, RegCreateKeyExA(machine, "SOFTWARE\\VentrixTests\\Entry", kMost,
                                             key.Receive(), nullptr));
    const unsigned char data[] = "y";
    EXPECT_EQ(kErrorAccessDenied, RegSetValueExA(key.Get(), "v", kRegSz, data, 2));
    EXPECT_EQ(kErrorAccessDenied, RegDeleteValueA(key.Get(), "v"));
    EXPECT_EQ(kErrorAccessDenied, RegDeleteKeyExA(key.Get(), "Child", kKeyWow6464Key));
    key.Reset();

    // What the system's operations make of it: failures, and nothing changed.
    EXPECT_EQ(0, WriteRegistryValue(4, "SOFTWARE\\VentrixTests\\Entry\\v", std::string("y")));
    EXPECT_EQ(0, WriteRegistryValue(4, "SOFTWARE\\VentrixTests\\New\\", std::string()));
    EXPECT_FALSE(registry.DeleteKeyTree(entry));
    EXPECT_FALSE(registry.WriteString(entry, "v", "y"));
    EXPECT_FALSE(registry.WriteValueUnderRoot(4, "SOFTWARE\\VentrixTests", "w", Bytes{'y'}));
    EXPECT_EQ("x", registry.ReadString(entry, "v"));
    EXPECT_TRUE(sandbox::KeyExists(entry + "\\Child"));
    EXPECT_FALSE(sandbox::KeyExists(std::string(kMachine) + "\\New"));

    // Below HKEY_CURRENT_USER nothing changes.
    EXPECT_EQ(1, WriteRegistryValue(3, std::string(sandbox::kUserSub) + "\\v", std::string("y")));
}

TEST_F(StandIn, EnumSubkeysDispatchesWaitingMessagesAfterEachName) {
    for (const char* name : {"A", "B", "C"}) {
        sandbox::CreateKey(std::string(kUser) + "\\" + name);
    }
    std::vector<std::size_t> handlesDuringDispatch;
    host::SetMessageDispatcher(
        [&handlesDuringDispatch] { handlesDuringDispatch.push_back(host::OpenKeyHandleCount()); });
    std::vector<std::string> names;
    EXPECT_EQ(3, registry.EnumSubkeys(kUser, names));
    EXPECT_EQ(3u, host::MessageDispatchCount());
    EXPECT_EQ((std::vector<std::size_t>{1, 1, 1}), handlesDuringDispatch);
}

// A handler that runs in the middle of an enumeration may change the key being listed; the
// listing goes on with the indexes as they now stand and never crashes.
TEST_F(StandIn, AHandlerRunningDuringADeletionSeesAConsistentRegistry) {
    const std::string top = std::string(kUser) + "\\Tree";
    for (const char* leaf : {"\\A\\A1", "\\B\\B1", "\\C"}) {
        sandbox::CreateKey(top + leaf);
    }
    bool reentered = false;
    host::SetMessageDispatcher([&] {
        if (!reentered) {
            reentered = true;
            std::vector<std::string> names;
            EXPECT_LE(0, registry.EnumSubkeys(kUser, names));
        }
    });
    EXPECT_TRUE(registry.DeleteKeyTree(top));
    EXPECT_TRUE(reentered);
    EXPECT_FALSE(sandbox::KeyExists(top));
}

TEST_F(StandIn, EnumSubkeysKeepsTheNamesGatheredBeforeAFailure) {
    for (const char* name : {"A", "B", "C", "D"}) {
        sandbox::CreateKey(std::string(kUser) + "\\" + name);
    }
    host::FailCall("RegEnumKeyA", 3, kErrorAccessDenied);
    std::vector<std::string> names;
    EXPECT_EQ(2, registry.EnumSubkeys(kUser, names));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), names);
}

TEST_F(StandIn, APartlyDeletedTreeStaysPartlyDeleted) {
    const std::string top = std::string(kUser) + "\\Tree";
    for (const char* leaf : {"\\A\\A1", "\\B\\B1"}) {
        sandbox::CreateKey(top + leaf);
    }
    // Deletion order: A1, A, B1, B, Tree. The third deletion (B1) fails, and ends it.
    host::FailCall("NtDeleteKey", 3, kErrorAccessDenied);
    EXPECT_FALSE(registry.DeleteKeyTree(top));
    EXPECT_FALSE(sandbox::KeyExists(top + "\\A"));
    EXPECT_TRUE(sandbox::KeyExists(top + "\\B\\B1"));
}

// Before anything is deleted, every key of the tree must open for deletion: one that will not
// keeps the whole tree, and the status says why.
TEST_F(StandIn, ATreeWithAKeyThatRefusesDeletionIsLeftWhole) {
    const std::string top = std::string(kMachine) + "\\Tree";
    for (const char* leaf : {"\\A\\A1", "\\B\\B1", "\\C"}) {
        sandbox::CreateKey(top + leaf);
    }
    host::DenyKeyRights(top + "\\B\\B1", kDelete);
    const std::map<std::string, std::string> before = host::RegistrySnapshot();
    Status status = kErrorSuccess;
    EXPECT_FALSE(registry.DeleteKeyTree(top, &status));
    EXPECT_EQ(kErrorAccessDenied, status);
    EXPECT_EQ(before, host::RegistrySnapshot());
}

TEST_F(StandIn, AKeyThatWillNotOpenForWritingIsCreatedInstead) {
    sandbox::CreateKey(std::string(kUser) + "\\Entry");
    std::size_t creations = host::RegistryCallCount("RegCreateKeyExA");
    host::FailCall("RegOpenKeyExA", 1, kErrorAccessDenied);
    EXPECT_EQ(
        1, WriteRegistryValue(3, std::string(sandbox::kUserSub) + "\\Entry\\v", std::string("x")));
    EXPECT_EQ(creations + 1, host::RegistryCallCount("RegCreateKeyExA"));
    host::FailCall("RegOpenKeyExA", 1, kErrorAccessDenied);
    host::FailCall("RegCreateKeyExA", 1, kErrorAccessDenied);
    EXPECT_EQ(
        0, WriteRegistryValue(3, std::string(sandbox::kUserSub) + "\\Entry\\w", std::string("x")));
}

// Every operation of the registry layer, with each of its registry calls failing in turn:
// no key stays open, and nothing crashes.
TEST_F(StandIn, EveryCallFailingLeavesNoKeyOpen) {
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    const std::string key = std::string(kUser) + "\\Op";
    RegistryAccess& r = registry;
    std::vector<std::string> names;
    std::vector<Bytes> data;
    std::vector<std::uint32_t> types;
    std::uint32_t type = 0;
    const std::vector<Operation> operations = {
        {"OpenKey", [&] { r.OpenKey(key + "\\New", true); }},
        {"EnumSubkeys", [&] { r.EnumSubkeys(key, names); }},
        {"EnumValues", [&] { r.EnumValues(key, names, data, types); }},
        {"DescribeValueType", [&] { r.DescribeValueType(key, "s"); }},
        {"KeyOrValueExists", [&] { r.KeyOrValueExists(key, "s"); }},
        {"FlushKey", [&] { r.FlushKey(key); }},
        {"WriteValue", [&] { r.WriteValue(key + "\\W", "v", Bytes{1}, kRegBinary); }},
        {"ReadValue", [&] { r.ReadValue(key, "s", type); }},
        {"WriteValueUnderRoot",
         [&] { r.WriteValueUnderRoot(3, sandbox::kUserSub, "u", Bytes{'x'}); }},
        {"WriteMultiString", [&] { r.WriteMultiString(key, "m", "a\r\nb"); }},
        {"ReadMultiString", [&] { r.ReadMultiString(key, "s"); }},
        {"DeleteKeyTree", [&] { r.DeleteKeyTree(key); }},
        {"DeleteValue", [&] { r.DeleteValue(key, "s"); }},
        {"WriteRegistryValue",
         [&] {
             WriteRegistryValue(3, std::string(sandbox::kUserSub) + "\\Op\\N\\", std::string());
         }},
        {"RegistryValueExists",
         [&] { RegistryValueExists(3, std::string(sandbox::kUserSub) + "\\Op\\s"); }},
    };
    auto seed = [&] {
        host::ResetRegistry();
        sandbox::SetText(key, "s", "x");
        sandbox::CreateKey(key + "\\A\\B");
        sandbox::CreateKey(key + "\\C");
    };
    for (const Operation& operation : operations) {
        seed();
        std::size_t before = host::RegistryCallCount();
        operation.run();
        std::size_t calls = host::RegistryCallCount() - before;
        ASSERT_GT(calls, 0u) << operation.name;
        for (Status code : {kErrorAccessDenied, kErrorFileNotFound}) {
            for (std::size_t nth = 1; nth <= calls; ++nth) {
                seed();
                host::FailCall("*", nth, code);
                operation.run();
                EXPECT_EQ(0u, host::OpenKeyHandleCount())
                    << operation.name << ": call " << nth << " failing with " << code;
            }
        }
    }
}

}  // namespace

namespace {

// Where a key made in the 32-bit view is stored, as "Registry Keys Affected by WOW64" lists:
// redirected keys below WOW6432Node, shared keys in place.
TEST_F(StandIn, TheThirtyTwoBitViewKeepsRedirectedKeysApart) {
    struct Case {
        Root root;
        const char* made;
        const char* stored;
    };
    for (const Case& c : {
             Case{Root::LocalMachine, "SOFTWARE\\Contoso",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Contoso"},
             Case{Root::LocalMachine,
                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\"
                  "Shell Extensions\\Blocked"},
             Case{Root::LocalMachine, "SOFTWARE\\Classes\\CLSID\\{1}",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node\\CLSID\\{1}"},
             Case{Root::LocalMachine, "software\\classes\\clsid\\{2}",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node\\clsid\\{2}"},
             Case{Root::LocalMachine, "SOFTWARE\\Classes\\Directory\\Background\\shell\\A",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell\\A"},
             Case{Root::LocalMachine, "SOFTWARE\\Classes\\Interface\\{3}",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node\\Interface\\{3}"},
             Case{Root::LocalMachine,
                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons\\C",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                  "DriveIcons\\C"},
             Case{Root::LocalMachine, "SOFTWARE\\Policies\\Contoso",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Contoso"},
             Case{Root::LocalMachine, "SYSTEM\\Contoso", "HKEY_LOCAL_MACHINE\\SYSTEM\\Contoso"},
             Case{Root::CurrentUser, "Software\\Classes\\CLSID\\{4}\\InprocServer32",
                  "HKEY_CURRENT_USER\\Software\\Classes\\WOW6432Node\\CLSID\\{4}\\InprocServer32"},
             Case{Root::CurrentUser, "Software\\Classes\\DesktopBackground\\shell\\B",
                  "HKEY_CURRENT_USER\\Software\\Classes\\DesktopBackground\\shell\\B"},
             Case{Root::CurrentUser, "Software\\Contoso", "HKEY_CURRENT_USER\\Software\\Contoso"},
             Case{Root::ClassesRoot, "CLSID\\{5}", "HKEY_CLASSES_ROOT\\WOW6432Node\\CLSID\\{5}"},
             Case{Root::Users, "S-1-5-21-1\\Software\\Classes\\CLSID\\{6}",
                  "HKEY_USERS\\S-1-5-21-1\\Software\\Classes\\WOW6432Node\\CLSID\\{6}"},
             Case{Root::Users, "S-1-5-21-1_Classes\\CLSID\\{7}",
                  "HKEY_USERS\\S-1-5-21-1_Classes\\WOW6432Node\\CLSID\\{7}"},
         }) {
        host::ResetRegistry();
        OwnedKey key;
        ASSERT_EQ(kErrorSuccess,
                  RegCreateKeyExA(RootKey(c.root), c.made, kKeyAllAccess | kKeyWow6432Key,
                                  key.Receive(), nullptr))
            << c.made;
        EXPECT_EQ(1u, host::RegistrySnapshot().count(c.stored)) << c.made;
        // The 64-bit view reaches the key only where both views share it.
        OwnedKey other;
        bool shared = std::string(c.stored).find("WOW6432Node") == std::string::npos;
        EXPECT_EQ(
            shared ? kErrorSuccess : kErrorFileNotFound,
            RegOpenKeyExA(RootKey(c.root), c.made, kKeyRead | kKeyWow6464Key, other.Receive()))
            << c.made;
    }
}

TEST_F(StandIn, EachCallTakesTheViewItAsksFor) {
    // A 32-bit process on 64-bit Windows sees the 32-bit view unless a call asks for the other;
    // a 64-bit process the 64-bit one. RegDeleteKeyA deletes in the process's own view.
    bool wow64 = host::CurrentProcessKind() == host::ProcessKind::Wow64;
    const char* own = wow64 ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Contoso"
                            : "HKEY_LOCAL_MACHINE\\SOFTWARE\\Contoso";
    KeyHandle machine = RootKey(Root::LocalMachine);
    OwnedKey key;
    ASSERT_EQ(kErrorSuccess, RegCreateKeyA(machine, "SOFTWARE\\Contoso", key.Receive()));
    EXPECT_EQ(1u, host::RegistrySnapshot().count(own));
    EXPECT_EQ(kErrorInvalidParameter,
              RegOpenKeyExA(machine, "SOFTWARE\\Contoso",
                            kKeyRead | kKeyWow6464Key | kKeyWow6432Key, key.Receive()));
    EXPECT_EQ(kErrorInvalidParameter,
              RegDeleteKeyExA(machine, "SOFTWARE\\Contoso", kKeyWow6464Key | kKeyWow6432Key));
    ASSERT_EQ(kErrorSuccess, RegCreateKeyExA(machine, "SOFTWARE\\Contoso",
                                             kKeyRead | kKeyWow6464Key, key.Receive(), nullptr));
    ASSERT_EQ(kErrorSuccess, RegCreateKeyExA(machine, "SOFTWARE\\Contoso",
                                             kKeyRead | kKeyWow6432Key, key.Receive(), nullptr));
    key.Reset();
    EXPECT_EQ(kErrorSuccess, RegDeleteKeyA(machine, "SOFTWARE\\Contoso"));
    EXPECT_EQ(0u, host::RegistrySnapshot().count(own));
    const char* other = wow64 ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\Contoso"
                              : "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Contoso";
    EXPECT_EQ(1u, host::RegistrySnapshot().count(other));
    EXPECT_EQ(kErrorSuccess, RegDeleteKeyExA(machine, "SOFTWARE\\Contoso",
                                             wow64 ? kKeyWow6464Key : kKeyWow6432Key));
    EXPECT_EQ(0u, host::RegistrySnapshot().count(other));
}

class FileStandIn : public ::testing::Test {
  protected:
    void SetUp() override { host::ResetPlatform(); }
    void TearDown() override {
        EXPECT_EQ(0u, host::OpenProcessHandleCount()) << "file handles left open";
    }

    // What GetFileInformationByHandle tells of the name, opened as OpenFileForWriting opens it.
    static FileLinks LinksOf(const std::string& path) {
        OwnedHandle file(OpenFileForWriting(path.c_str()));
        FileLinks links;
        EXPECT_NE(nullptr, file.Get()) << path;
        EXPECT_TRUE(file.Get() != nullptr && GetFileInformationByHandle(file.Get(), &links));
        return links;
    }
};

// Hard links name one file: a write through either name shows in both, an open for writing
// counts both names, and removing one name leaves the file to the other.
TEST_F(FileStandIn, HardLinksShareOneContent) {
    ASSERT_TRUE(host::WriteFile("C:\\Data\\secret.txt", "secret"));
    ASSERT_TRUE(host::AddHardLink("C:\\Tools\\Backup.reg", "C:\\Data\\secret.txt"));
    EXPECT_FALSE(host::AddHardLink("C:\\Tools\\Backup.reg", "C:\\Data\\secret.txt"));
    EXPECT_FALSE(host::AddHardLink("C:\\Tools\\x.reg", "C:\\Data\\missing.txt"));
    ASSERT_TRUE(host::WriteFile("C:\\Tools\\backup.REG", "overwritten"));
    EXPECT_EQ(std::optional<std::string>("overwritten"), host::FileBytes("C:\\Data\\secret.txt"));
    FileLinks links = LinksOf("C:\\Tools\\Backup.reg");
    EXPECT_EQ(2u, links.numberOfLinks);
    EXPECT_EQ(0u, links.attributes & kFileAttributeReparsePoint);
    EXPECT_TRUE(DeleteFileA("C:\\Tools\\Backup.reg"));
    EXPECT_EQ(std::optional<std::string>("overwritten"), host::FileBytes("C:\\Data\\secret.txt"));
    EXPECT_EQ(1u, LinksOf("C:\\Data\\secret.txt").numberOfLinks);
}

// A reparse point leads every open to its target, except one that asks for the reparse point
// itself: that one sees the attribute, and writing through it leaves the target alone.
TEST_F(FileStandIn, AReparsePointLeadsOpensToItsTarget) {
    ASSERT_TRUE(host::WriteFile("C:\\Data\\secret.txt", "secret"));
    ASSERT_TRUE(host::AddReparsePoint("C:\\Tools\\Backup.reg", "C:\\Data\\secret.txt"));
    EXPECT_EQ(std::optional<std::string>("secret"), host::FileBytes("C:\\Tools\\Backup.reg"));
    FileInfo info;
    EXPECT_TRUE(GetFileInfo("C:\\Tools\\Backup.reg", &info));
    EXPECT_EQ(6u, info.size);
    {
        OwnedHandle link(OpenFileForWriting("C:\\Tools\\Backup.reg"));
        ASSERT_NE(nullptr, link.Get());
        FileLinks links;
        ASSERT_TRUE(GetFileInformationByHandle(link.Get(), &links));
        EXPECT_NE(0u, links.attributes & kFileAttributeReparsePoint);
        EXPECT_EQ(1u, links.numberOfLinks);
        EXPECT_TRUE(WriteWholeOpenFile(link.Get(), "through the link"));
    }
    EXPECT_EQ(std::optional<std::string>("secret"), host::FileBytes("C:\\Data\\secret.txt"));
    EXPECT_TRUE(WriteWholeFile("C:\\Tools\\Backup.reg", "followed"));
    EXPECT_EQ(std::optional<std::string>("followed"), host::FileBytes("C:\\Data\\secret.txt"));
    EXPECT_TRUE(DeleteFileA("C:\\Tools\\Backup.reg"));
    EXPECT_EQ(std::optional<std::string>("followed"), host::FileBytes("C:\\Data\\secret.txt"));
}

// A served name answers each open with its next bytes, the last one again at the end.
TEST_F(FileStandIn, AServedNameAnswersEachOpenAnew) {
    host::ServeFile("\\\\.\\pipe\\x", {"first", "second"});
    std::vector<std::string> read;
    for (int i = 0; i < 3; ++i) {
        OwnedHandle file(OpenFileDenyingChanges("\\\\.\\pipe\\x"));
        std::string bytes;
        ASSERT_TRUE(file.Get() != nullptr && ReadWholeFile(file.Get(), bytes));
        read.push_back(bytes);
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second", "second"}), read);
}

// An open handle keeps every name of its file from changes by others until it is closed.
TEST_F(FileStandIn, AnOpenFileRefusesChangesThroughEveryName) {
    ASSERT_TRUE(host::WriteFile("C:\\Tools\\Backup.reg", "kept"));
    ASSERT_TRUE(host::AddHardLink("C:\\Tools\\Second.reg", "C:\\Tools\\Backup.reg"));
    for (bool writing : {false, true}) {
        OwnedHandle file(writing ? OpenFileForWriting("C:\\Tools\\Backup.reg")
                                 : OpenFileDenyingChanges("C:\\Tools\\Backup.reg"));
        ASSERT_NE(nullptr, file.Get());
        EXPECT_FALSE(host::WriteFile("C:\\Tools\\Second.reg", "changed")) << writing;
        EXPECT_FALSE(host::RemoveFile("C:\\Tools\\Second.reg")) << writing;
        EXPECT_FALSE(DeleteFileA("C:\\Tools\\Backup.reg")) << writing;
        EXPECT_EQ(32u, GetLastError()) << writing;
        EXPECT_EQ(nullptr, OpenFileForWriting("C:\\Tools\\Second.reg")) << writing;
    }
    EXPECT_EQ(std::optional<std::string>("kept"), host::FileBytes("C:\\Tools\\Second.reg"));
    EXPECT_TRUE(host::WriteFile("C:\\Tools\\Second.reg", "changed"));
}

// A folder is made only where nothing of its name is (183), keeps the security it was made
// with, and goes only once it is empty (145).
TEST_F(FileStandIn, FoldersAreMadeNewAndRemovedEmpty) {
    const std::string folder = "C:\\windows\\Temp\\Private";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), "D:P(A;OICI;FA;;;SY)"));
    EXPECT_EQ(std::optional<std::string>("D:P(A;OICI;FA;;;SY)"), host::FolderSecurity(folder));
    ASSERT_TRUE(host::WriteFile("C:\\Data\\x.txt", "x"));
    ASSERT_TRUE(host::AddReparsePoint("C:\\windows\\Temp\\Junction", "C:\\Data"));
    for (const char* taken :
         {"C:\\windows\\Temp\\private", "C:\\Data\\x.txt", "C:\\windows\\Temp\\Junction"}) {
        EXPECT_FALSE(CreateDirectoryA(taken, nullptr)) << taken;
        EXPECT_EQ(kFileErrorAlreadyExists, GetLastError()) << taken;
    }
    ASSERT_TRUE(WriteWholeFile((folder + "\\a.reg").c_str(), "a"));
    EXPECT_EQ((std::vector<std::string>{folder + "\\a.reg"}), host::PathsBelow(folder));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(145u, GetLastError());
    EXPECT_TRUE(DeleteFileA((folder + "\\a.reg").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(std::nullopt, host::FolderSecurity(folder));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(2u, GetLastError());
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(std::optional<std::string>(""), host::FolderSecurity(folder));
}

}  // namespace

namespace {

// Windows keeps a key's subkeys sorted by their upper-cased names and hands them out in that
// order; "_", "[" and "^" lie between the upper- and the lower-case letters, so the order tells
// the two apart. (Wine sorts by lower-cased names: tests on both platforms never rely on it.)
TEST_F(StandIn, SubkeysComeInTheOrderOfTheirUpperCasedNames) {
    for (const char* name : {"b", "_x", "A", "[y", "^z", "a1"}) {
        sandbox::CreateKey(std::string(kUser) + "\\" + name);
    }
    std::vector<std::string> names;
    registry.EnumSubkeys(kUser, names);
    EXPECT_EQ((std::vector<std::string>{"A", "a1", "b", "[y", "^z", "_x"}), names);
}

}  // namespace

namespace {

// In code page 936 a lead byte at the end of a name becomes U+0000, and a key of that name can
// be made. No call can name it again (the name would end early and name the key above): its
// deletion fails, and neither the key above nor its other subkeys are touched.
TEST_F(StandIn, AKeyNamedByADanglingLeadByteIsNeverTakenForTheKeyAbove) {
    if (GetACP() != kCodePage936) {
        return;  // only code page 936 has lead bytes
    }
    const std::string parent = std::string(kUser) + "\\Parent";
    sandbox::CreateKey(parent + "\\Child");
    ASSERT_TRUE(registry.OpenKey(parent + "\\\x90", true));
    EXPECT_FALSE(registry.DeleteKeyTree(parent + "\\\x90"));
    EXPECT_TRUE(sandbox::KeyExists(parent + "\\Child"));
    EXPECT_FALSE(IsEntryName("\x90"));
}

}  // namespace
