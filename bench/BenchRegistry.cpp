/*
 * Builds and reads test keys below the machine's shell key for the benchmarks. These are numbered
 * entries at a first and a second level, each with a command subkey holding a fixed command line,
 * and a three-level tree of a chosen fan-out. The file-level counters and flag remember what is
 * already seeded, so a seeding call adds only what is missing. ClearShellKey removes the keys and
 * resets that state together. Any failure to create, open or read a key ends the process through
 * Fail.
 */
#include "bench/BenchRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

constexpr char kCommandLine[] = "C:\\Windows\\notepad.exe";

int seededFirstLevel = 0;   // numbered first-level entries present
int seededSecondLevel = 0;  // numbered second-level entries present
bool cascadePresent = false;

[[noreturn]] void Fail(const char* what, LONG status) {
    std::fprintf(stderr, "bench: %s failed with %ld\n", what, status);
    std::exit(1);
}

// Creates the key, or opens it when it is there; the caller closes the handle.
HKEY CreateMachineKey(const char* sub) {
    HKEY key = nullptr;
    LONG status = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr);
    if (status != ERROR_SUCCESS) {
        Fail(sub, status);
    }
    return key;
}

// Adds "name\command" below `parent` with the command line as the command's default value.
void AddEntry(HKEY parent, const std::string& name) {
    std::string sub = name + "\\command";
    HKEY command = nullptr;
    LONG status = ::RegCreateKeyExA(parent, sub.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                    &command, nullptr);
    if (status != ERROR_SUCCESS) {
        Fail("creating an entry", status);
    }
    ::RegSetValueExA(command, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kCommandLine),
                     sizeof kCommandLine);
    ::RegCloseKey(command);
}

// The prefix goes through Ansi first, and the index is padded to five digits: index 7 gives the
// prefix followed by 00007.
std::string Numbered(const char* prefix, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d", Ansi(prefix).c_str(), index);
    return name;
}

// The keys read below an open key, each value of each key read whole.
int ReadKeyBelow(HKEY key) {
    // Room for the longest value name; the benchmark's values are short command lines.
    static char valueName[16384];
    // Static, so one pair of buffers serves every depth of the recursion. The value loop ends
    // before any child is opened, so no call reads them after a deeper call has written them.
    static BYTE data[4096];
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof valueName;
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        LONG status =
            ::RegEnumValueA(key, index, valueName, &nameSize, nullptr, &type, data, &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // Any other status, including a value too long for the buffers, ends the process.
        if (status != ERROR_SUCCESS) {
            Fail("reading a value", status);
        }
    }
    int keys = 0;
    char name[3 * 256 + 1];
    for (DWORD index = 0; ::RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
        HKEY child = nullptr;
        LONG status = ::RegOpenKeyExA(key, name, 0, KEY_READ, &child);
        if (status != ERROR_SUCCESS) {
            Fail("opening a key of the tree", status);
        }
        // Each child counts once, plus every key below it.
        keys += 1 + ReadKeyBelow(child);
        ::RegCloseKey(child);
    }
    return keys;
}

void EnsureCascade() {
    // Created once after each clear; ClearShellKey resets the flag.
    if (!cascadePresent) {
        ::RegCloseKey(CreateMachineKey(kCascadeShellSub));
        cascadePresent = true;
    }
}

}  // namespace

std::string Ansi(const char* utf8) {
    int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    int size = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    // Through c_str, the trailing zero counted in size is dropped.
    return ansi.c_str();
}

void ClearShellKey() {
    LONG status = ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kShellSub);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        Fail("clearing the shell key", status);
    }
    // Reset along with the keys, so the next seeding starts again at index 0.
    seededFirstLevel = 0;
    seededSecondLevel = 0;
    cascadePresent = false;
}

void SeedFirstLevel(int count) {
    EnsureCascade();
    HKEY shell = CreateMachineKey(kShellSub);
    // Adds only the indices not seeded yet and stops below count - 1. After a clear, count 10 adds
    // indices 0 to 8, and a later count 12 adds 9 and 10.
    for (; seededFirstLevel < count - 1; ++seededFirstLevel) {
        AddEntry(shell, Numbered("菜单项", seededFirstLevel));
    }
    ::RegCloseKey(shell);
}

void SeedSecondLevel(int count) {
    EnsureCascade();
    HKEY cascade = CreateMachineKey(kCascadeShellSub);
    // Unlike the first level, this goes up to count itself: after a clear, count 5 adds indices 0
    // to 4.
    for (; seededSecondLevel < count; ++seededSecondLevel) {
        AddEntry(cascade, Numbered("二级项", seededSecondLevel));
    }
    ::RegCloseKey(cascade);
}

void BuildTree(const std::string& name, int fanOut) {
    HKEY shell = CreateMachineKey(kShellSub);
    HKEY entry = nullptr;
    LONG status = ::RegCreateKeyExA(shell, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &entry, nullptr);
    if (status != ERROR_SUCCESS) {
        Fail("creating the tree's entry", status);
    }
    // With fanOut 3 this makes the entry, 3 middle keys and 9 leaves, 13 keys in all. The seeding
    // counters are not touched.
    for (int i = 0; i < fanOut; ++i) {
        HKEY middle = nullptr;
        status = ::RegCreateKeyExA(entry, Numbered("子项", i).c_str(), 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &middle, nullptr);
        if (status != ERROR_SUCCESS) {
            Fail("creating a tree key", status);
        }
        for (int j = 0; j < fanOut; ++j) {
            HKEY leaf = nullptr;
            status = ::RegCreateKeyExA(middle, Numbered("孙项", j).c_str(), 0, nullptr, 0, KEY_READ,
                                       nullptr, &leaf, nullptr);
            if (status != ERROR_SUCCESS) {
                Fail("creating a tree leaf", status);
            }
            ::RegCloseKey(leaf);
        }
        ::RegCloseKey(middle);
    }
    ::RegCloseKey(entry);
    ::RegCloseKey(shell);
}

int ReadTree(const char* sub) {
    HKEY key = OpenMachineKey(sub);
    if (key == nullptr) {
        return 0;
    }
    // The opened key counts too, so the tree BuildTree makes with fanOut 3 reads as 13 from its
    // entry. A key that cannot be opened gives 0.
    int keys = 1 + ReadKeyBelow(key);
    ::RegCloseKey(key);
    return keys;
}

bool ShellEntryExists(const std::string& name) {
    std::string sub = std::string(kShellSub) + "\\" + name;
    HKEY key = OpenMachineKey(sub.c_str());
    if (key == nullptr) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

HKEY OpenMachineKey(const char* sub) {
    HKEY key = nullptr;
    // Read access only; the caller closes a non-null key.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

void EnumerateNames(HKEY key, std::vector<std::string>& names) {
    // The longest key name, 256 UTF-16 characters as Wine takes them, in UTF-8.
    char name[3 * 256 + 1];
    // Appends to names without clearing it, and stops at the first status other than success.
    for (DWORD index = 0; ::RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
        names.emplace_back(name);
    }
}

}  // namespace bench
