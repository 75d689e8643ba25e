// The host stand-in of the process: module name, command line, current directory, version,
// token, shell and COM as the test sets them; ExitProcess ends the run that RunProcess began.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/Process.h"
#include "platform/host/CodePage.h"
#include "platform/host/FileView.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/Resets.h"

namespace platform {
namespace host {
namespace {

// A file's content, shared by every name (hard link) the file has.
struct FileData {
    // Shared through shared_ptr, so writing *data changes what every hard-link name and every open
    // handle on it reads; a reparse point owns a separate empty instance.
    std::string bytes;
    std::uint64_t lastWrite = 0;
};

// One name in the file system that is not a folder: a file's name, a reparse point (a symbolic
// link or a junction, whose own data is empty and whose opens lead to its target), or a name
// that answers each open with other bytes (a named pipe, a file on a server).
struct FileName {
    std::string path;  // as first spelt
    // Hard links hold the same pointer, and LinkCount counts the names that share it.
    std::shared_ptr<FileData> data;
    // Non-empty only for a reparse point; Followed walks from it to the target.
    std::string reparseTarget;
    // Answers handed out in turn; served counts the opens so far and is clamped to the last
    // serving when read.
    std::vector<std::string> servings;
    std::size_t served = 0;
};

struct Folder {
    std::string path;
    // Kept as CreateDirectoryA was given it; nothing (nullopt) when no descriptor was passed,
    // which FolderSecurity reports as an empty text.
    std::optional<std::string> security;
};

struct OpenFile {
    // For a served name this is a one-off copy made by Opened, so ChangesDenied never matches the
    // name's own data and such an open blocks no writes.
    std::shared_ptr<FileData> data;
    // Set by OpenFileForWriting when the name opened is itself a reparse point;
    // GetFileInformationByHandle then reports the reparse attribute.
    bool reparsePoint = false;
};

struct ProcessState {
    std::string modulePath = "C:\\Tools\\Ventrix.exe";
    std::string commandLine = "\"C:\\Tools\\Ventrix.exe\"";
    std::string currentDirectory = "C:\\Windows\\system32";
    std::uint32_t version = 0x1DB10106;  // Windows 6.1, build 7601
    TokenAnswer token;
    // Every handle NewHandle gave out that CloseHandle has not yet taken back: process, thread,
    // token and file handles alike.
    std::set<std::uintptr_t> openHandles;
    // Values step by 8 and are never reused within a run, so a closed handle never becomes valid
    // again.
    std::uintptr_t nextHandle = 0x7000;
    // The open handles that OpenProcessToken made; IsToken needs a value to be in both sets.
    std::set<std::uintptr_t> tokens;
    std::string windowsDirectory = "C:\\windows";
    std::uint64_t clock = 133000000000000000ULL;  // a FILETIME in 2022
    std::map<std::u16string, FileName> files;     // keyed by the folded path
    std::map<std::u16string, Folder> folders;     // keyed by the folded path
    // Open file handles; while one is open, nobody writes, replaces or deletes its file.
    std::map<std::uintptr_t, OpenFile> fileHandles;
    // Set only by Fail and never cleared on success, so GetLastError tells the latest failure.
    std::uint32_t lastError = 0;
    std::uint32_t processId = 4242;
    // Updated before a write is checked, so a refused WriteWholeFile still counts.
    std::size_t largestWrite = 0;
    std::vector<ProcessCall> processCalls;
    std::function<bool(const ProcessCall&)> processRunner;
    std::vector<ShellExecuteCall> shellCalls;
    bool shellSucceeds = true;
    int oleInitialized = 0;
    int oleUninitialized = 0;
    bool windowsNt = true;
    std::vector<PrivilegeCall> privilegeCalls;
};

ProcessState& Process() {
    // Made on first use and replaced wholesale by ResetPlatform.
    static ProcessState state;
    return state;
}

// What ExitProcess throws to end the run that RunProcess began.
struct ExitSignal {
    // Not derived from std::exception, so only RunProcess's handler for this type (or a catch(...)
    // in the program) stops it.
    std::uint32_t exitCode;
};

ProcessHandle NewHandle() {
    std::uintptr_t value = Process().nextHandle;
    Process().nextHandle += 8;
    Process().openHandles.insert(value);
    return reinterpret_cast<ProcessHandle>(value);
}

bool IsOpen(ProcessHandle handle) {
    return Process().openHandles.count(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}

// A file is held while any open handle points at its data, whichever hard-link name it was opened
// by.
bool ChangesDenied(const std::shared_ptr<FileData>& data) {
    for (const auto& [handle, open] : Process().fileHandles) {
        if (open.data == data) {
            return true;
        }
    }
    return false;
}

FileName* NameAt(const std::string& path) {
    // Lookup is by the folded form, so two spellings that fold alike name one file; the stored
    // path keeps the first spelling.
    auto found = Process().files.find(FoldedName(path));
    return found == Process().files.end() ? nullptr : &found->second;
}

// The path an open of `path` reaches: reparse points are followed, as CreateFileA follows
// them without FILE_FLAG_OPEN_REPARSE_POINT (a chain of them at most 63 deep).
std::string Followed(std::string path) {
    // A cycle (a leads to b, b back to a) stops after 63 steps and answers whichever name it
    // stands on, still a reparse point.
    for (int depth = 0; depth < 63; ++depth) {
        FileName* name = NameAt(path);
        if (name == nullptr || name->reparseTarget.empty()) {
            return path;
        }
        path = name->reparseTarget;
    }
    return path;
}

// What an open of the name reads: the next of a served name's answers, the last again once
// they have run out.
std::shared_ptr<FileData> Opened(FileName& name) {
    if (name.servings.empty()) {
        return name.data;
    }
    // Example: servings {"x", "y"} give x to the first open, y to the second and y to every later
    // one, while served keeps counting.
    std::size_t at = std::min(name.served, name.servings.size() - 1);
    ++name.served;
    // A fresh FileData for each open, stamped with the clock now, so writes through that handle
    // never reach the served name.
    return std::make_shared<FileData>(FileData{name.servings[at], Process().clock});
}

std::size_t LinkCount(const std::shared_ptr<FileData>& data) {
    std::size_t count = 0;
    for (const auto& [folded, name] : Process().files) {
        // A reparse point owns its data, so a target's count never includes the links leading to
        // it.
        count += name.data == data ? 1 : 0;
    }
    return count;
}

bool Fail(std::uint32_t error) {
    // Records the error and answers false, so callers can return Fail(code) in one step.
    Process().lastError = error;
    return false;
}

// Whether `path` lies below `folder` (folded alike).
bool IsBelow(const std::u16string& path, const std::u16string& folder) {
    // The size check keeps the folder itself out and the backslash check keeps siblings out: C:\ab
    // is not below C:\a.
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == u'\\';
}

bool IsToken(ProcessHandle handle) {
    // The handle must still be open; CloseHandle takes it out of both sets.
    return IsOpen(handle) && Process().tokens.count(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}

}  // namespace

void ResetPlatform() {
    ResetRegistry();
    ResetWindows();
    ResetShell();
    ResetVersions();
    ResetConsole();
    ResetEnvironment();
    Process() = ProcessState();
}

std::vector<PrivilegeCall> PrivilegeAdjustments() {
    return Process().privilegeCalls;
}
void SetWindowsNt(bool nt) {
    Process().windowsNt = nt;
}

void SetModuleFileName(const std::string& path) {
    Process().modulePath = path;
}
void SetCommandLine(const std::string& commandLine) {
    Process().commandLine = commandLine;
}
std::string CurrentDirectory() {
    return Process().currentDirectory;
}
void SetVersion(std::uint32_t version) {
    Process().version = version;
}
void SetToken(TokenAnswer answer) {
    Process().token = answer;
}
std::size_t OpenProcessHandleCount() {
    return Process().openHandles.size();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    // The write lands at the end of any reparse chain, and a folder there refuses it.
    std::string reached = Followed(path);
    if (Process().folders.count(FoldedName(reached)) != 0) {
        return false;
    }
    FileName* name = NameAt(reached);
    // A new name takes the reached path's spelling; no parent folder has to exist.
    if (name == nullptr) {
        auto data = std::make_shared<FileData>(FileData{bytes, Process().clock});
        Process().files[FoldedName(reached)] = FileName{reached, data, "", {}, 0};
        return true;
    }
    // Refused while any program handle holds this data, whichever of its names it was opened by.
    if (ChangesDenied(name->data)) {
        return false;
    }
    // The file is written where it is: every other name of it shows the new bytes.
    name->servings.clear();
    *name->data = FileData{bytes, Process().clock};
    return true;
}
bool RemoveFile(const std::string& path) {
    // The name itself is removed, not followed: removing a reparse point leaves its target,
    // removing one hard link leaves the others, and an absent name still answers true.
    FileName* name = NameAt(path);
    if (name != nullptr && ChangesDenied(name->data)) {
        return false;
    }
    Process().files.erase(FoldedName(path));
    return true;
}
std::size_t LargestFileWrite() {
    return Process().largestWrite;
}
std::optional<std::string> FileBytes(const std::string& path) {
    FileName* name = NameAt(Followed(path));
    // Reading a served name uses up one serving, just as an open does.
    return name == nullptr ? std::nullopt : std::optional<std::string>(Opened(*name)->bytes);
}
bool AddHardLink(const std::string& link, const std::string& existing) {
    FileName* target = NameAt(existing);
    std::u16string folded = FoldedName(link);
    // Refused when the existing name is missing or is a reparse point, or when the new name is
    // taken by a file or folder; the existing name is not followed.
    if (target == nullptr || !target->reparseTarget.empty() || Process().files.count(folded) != 0 ||
        Process().folders.count(folded) != 0) {
        return false;
    }
    Process().files[folded] = FileName{link, target->data, "", {}, 0};
    return true;
}
bool AddReparsePoint(const std::string& link, const std::string& target) {
    std::u16string folded = FoldedName(link);
    if (Process().files.count(folded) != 0 || Process().folders.count(folded) != 0) {
        return false;
    }
    // The target need not exist; the link's own empty data keeps its handles and link count apart
    // from the target's.
    auto own = std::make_shared<FileData>(FileData{"", Process().clock});
    Process().files[folded] = FileName{link, own, target, {}, 0};
    return true;
}
void ServeFile(const std::string& path, std::vector<std::string> servings) {
    auto data = std::make_shared<FileData>(FileData{"", Process().clock});
    // Unlike the other writers, this replaces whatever name was there and restarts the servings
    // from the first.
    Process().files[FoldedName(path)] = FileName{path, data, "", std::move(servings), 0};
}
std::optional<std::string> FolderSecurity(const std::string& path) {
    auto found = Process().folders.find(FoldedName(path));
    if (found == Process().folders.end()) {
        return std::nullopt;
    }
    return found->second.security.value_or("");
}
std::vector<std::string> PathsBelow(const std::string& folder) {
    // Folders come first, then files, each in the order of the folded keys.
    std::u16string parent = FoldedName(folder);
    std::vector<std::string> paths;
    for (const auto& [folded, found] : Process().folders) {
        if (IsBelow(folded, parent)) {
            paths.push_back(found.path);
        }
    }
    for (const auto& [folded, name] : Process().files) {
        if (IsBelow(folded, parent)) {
            paths.push_back(name.path);
        }
    }
    return paths;
}
void SetProcessId(std::uint32_t id) {
    Process().processId = id;
}
void AdvanceClock(std::uint64_t ticks) {
    // File stamps and GetSystemTimeAsFileTime both read this clock.
    Process().clock += ticks;
}
std::vector<ProcessCall> StartedProcesses() {
    return Process().processCalls;
}
void SetProcessRunner(std::function<bool(const ProcessCall&)> runner) {
    Process().processRunner = std::move(runner);
}
void SetWindowsDirectory(const std::string& directory) {
    Process().windowsDirectory = directory;
}
std::vector<ShellExecuteCall> ShellExecutes() {
    return Process().shellCalls;
}
void SetShellExecuteResult(bool succeeds) {
    Process().shellSucceeds = succeeds;
}
int OleInitializeCount() {
    return Process().oleInitialized;
}
int OleUninitializeCount() {
    return Process().oleUninitialized;
}

ProcessEnd RunProcess(const std::function<int()>& program) {
    try {
        // Exceptions other than ExitSignal pass through to the caller.
        return ProcessEnd{program(), false};
    } catch (const ExitSignal& signal) {
        // The unsigned code becomes an int, so ExitProcess(0xFFFFFFFF) reports -1.
        return ProcessEnd{static_cast<int>(signal.exitCode), true};
    }
}

}  // namespace host

using host::Process;

std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size) {
    const std::string& path = Process().modulePath;
    // A zero size leaves the buffer untouched.
    if (size == 0) {
        return 0;
    }
    // As on Windows, a name too long is cut to fit with its terminating zero, and the answer is
    // the buffer's whole size.
    host::CopyCut(path, buffer, size);
    // Example: a 20-character path with size 10 answers 10; with size 21 it answers 20.
    return path.size() < size ? static_cast<std::uint32_t>(path.size()) : size;
}

std::uint32_t GetFullPathNameA(const char* path, char* buffer, std::uint32_t size) {
    if (path == nullptr || *path == '\0') {
        return 0;
    }
    std::string given = path;
    std::string directory = Process().currentDirectory;
    std::string full;
    // A device path ("\\.\pipe\x") keeps its beginning, and "." and ".." are resolved only in
    // what follows it; a path that asks for no parsing ("\\?\C:\x") is taken as it is.
    std::string device;
    if (given.rfind("\\\\?\\", 0) == 0) {
        device = given;
        given.clear();
    } else if (given.rfind("\\\\.\\", 0) == 0) {
        device = given.substr(0, 4);
        given = given.substr(4);
    }
    if (!device.empty()) {
        full = given;
    } else if (given.size() >= 2 && given[1] == ':' && (given.size() == 2 || given[2] == '\\')) {
        full = given;
    } else if (given.rfind("\\\\", 0) == 0) {
        full = given;
    } else if (given[0] == '\\') {
        // A path from the root takes the current directory's drive: with C:\Windows\system32
        // current, \x gives C:\x.
        full = directory.substr(0, 2) + given;
    } else {
        // A relative path is joined to the current directory: with C:\Windows\system32 current,
        // ..\x becomes C:\Windows\system32\..\x and then C:\Windows\x below.
        full = directory + (directory.empty() || directory.back() == '\\' ? "" : "\\") + given;
    }
    // "." and ".." name the folder itself and the one above it; a root has none above.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= full.size(); ++at) {
        if (at == full.size() || full[at] == '\\') {
            std::string part = full.substr(start, at - start);
            if (part == "..") {
                // The first part (the drive, or the empty part after a device prefix) is never
                // popped, so C:\.. gives C:.
                if (parts.size() > 1) {
                    parts.pop_back();
                }
            } else if (part != "." && !(part.empty() && !parts.empty() && at < full.size())) {
                parts.push_back(part);
            }
            start = at + 1;
        }
    }
    std::string resolved = device;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        resolved += (i == 0 ? "" : "\\") + parts[i];
    }
    // When the buffer is too small nothing is written and the answer is the size needed including
    // the terminating zero; otherwise it is the length without it.
    if (resolved.size() + 1 > size) {
        return static_cast<std::uint32_t>(resolved.size() + 1);
    }
    std::memcpy(buffer, resolved.c_str(), resolved.size() + 1);
    return static_cast<std::uint32_t>(resolved.size());
}

bool SetCurrentDirectoryA(const char* path) {
    // Taken as given, with no check that the folder exists.
    Process().currentDirectory = path;
    return true;
}

std::string GetCommandLineA() {
    return Process().commandLine;
}

bool OleInitialize() {
    ++Process().oleInitialized;
    return true;
}

void OleUninitialize() {
    ++Process().oleUninitialized;
}

std::uint32_t GetVersion() {
    return Process().version;
}

bool OpenProcessToken(std::uint32_t access, ProcessHandle* token) {
    // The token opens only when the test allows it and the access asks for query or privilege
    // adjustment.
    if (!Process().token.opens || (access & (kTokenQuery | kTokenAdjustPrivileges)) == 0) {
        *token = nullptr;
        return false;
    }
    *token = host::NewHandle();
    // Registered as a token so that GetTokenInformation and AdjustTokenPrivileges accept it.
    Process().tokens.insert(reinterpret_cast<std::uintptr_t>(*token));
    return true;
}

bool GetTokenInformation(ProcessHandle token, int informationClass, void* buffer,
                         std::uint32_t length, std::uint32_t* returnedLength) {
    if (!host::IsToken(token) || informationClass != kTokenElevation) {
        *returnedLength = 0;
        return false;
    }
    const host::TokenAnswer& answer = Process().token;
    *returnedLength = answer.returnedLength;
    if (length < sizeof answer.elevation) {
        return false;
    }
    std::memcpy(buffer, &answer.elevation, sizeof answer.elevation);
    // Success needs the reported length to equal the four bytes of the answer; a TokenAnswer with
    // another length copies the data but answers false.
    return answer.returnedLength == sizeof answer.elevation;
}

bool CloseHandle(ProcessHandle handle) {
    // The value is taken out of every handle set, so closing a file handle releases its file for
    // changes; an unknown value answers false.
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    Process().tokens.erase(value);
    Process().fileHandles.erase(value);
    return Process().openHandles.erase(value) != 0;
}

bool IsWindowsNt() {
    return Process().windowsNt;
}

bool LookupPrivilegeValueA(const char* name, std::uint32_t* lowPart, std::int32_t* highPart) {
    // The privileges the system names, with the values Windows gives them.
    bool known = name != nullptr && std::strcmp(name, "SeDebugPrivilege") == 0;
    *lowPart = known ? 20 : 0;
    *highPart = 0;
    return known;
}

int AdjustTokenPrivileges(ProcessHandle token, std::uint32_t lowPart, std::int32_t highPart,
                          std::uint32_t attributes) {
    bool open = host::IsToken(token);
    Process().privilegeCalls.push_back(host::PrivilegeCall{open, lowPart, highPart, attributes});
    // Every call is recorded, even with a closed token; success needs an open token and a non-zero
    // privilege value, so the zero from a failed lookup makes it fail.
    return open && lowPart != 0 ? 1 : 0;
}

bool ShellExecuteExA(const ShellExecuteRecord& record) {
    // Null verb and file are recorded as empty texts, null parameters and directory as nothing, so
    // tests can tell a missing value from an empty one.
    auto text = [](const char* value) {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    Process().shellCalls.push_back(
        host::ShellExecuteCall{record.mask, record.verb != nullptr ? record.verb : "",
                               record.file != nullptr ? record.file : "", text(record.parameters),
                               text(record.directory), record.show});
    // The answer is the test's setting; nothing is started.
    return Process().shellSucceeds;
}

bool CreateProcessA(const char* application, const std::string& commandLine,
                    StartedProcess* started) {
    host::ProcessCall call{application != nullptr ? application : "", commandLine};
    // Recorded even when the start then fails.
    Process().processCalls.push_back(call);
    // By default nothing can be started; a test says what a started process does.
    if (!Process().processRunner || !Process().processRunner(call)) {
        return false;
    }
    // Both handles stay open until closed and count in OpenProcessHandleCount.
    started->process = host::NewHandle();
    started->thread = host::NewHandle();
    return true;
}

// Nothing to wait for: the runner finished before CreateProcessA returned.
void WaitForSingleObject(ProcessHandle) {}

std::uint32_t GetSystemWindowsDirectoryA(char* buffer, std::uint32_t size) {
    const std::string& directory = Process().windowsDirectory;
    // The same size convention as GetFullPathNameA.
    if (directory.size() + 1 > size) {
        return static_cast<std::uint32_t>(directory.size() + 1);
    }
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return static_cast<std::uint32_t>(directory.size());
}

bool GetFileInfo(const char* path, FileInfo* info) {
    // The program's own call goes through ReachedPath first (redirection, the length limit), then
    // follows reparse points.
    std::optional<std::string> reached = host::ReachedPath(path != nullptr ? path : "");
    host::FileName* name = reached ? host::NameAt(host::Followed(*reached)) : nullptr;
    if (name == nullptr) {
        return false;
    }
    // A served name tells what its next open would read.
    const std::string& bytes =
        name->servings.empty() ? name->data->bytes
                               : name->servings[std::min(name->served, name->servings.size() - 1)];
    // A served name's size comes from the serving its next open will read, without using it up;
    // the stamp is that of the name's own data.
    info->size = bytes.size();
    info->lastWrite = name->data->lastWrite;
    return true;
}

ProcessHandle OpenFileDenyingChanges(const char* path) {
    std::optional<std::string> reached = host::ReachedPath(path != nullptr ? path : "");
    host::FileName* name = reached ? host::NameAt(host::Followed(*reached)) : nullptr;
    if (name == nullptr) {
        return nullptr;
    }
    ProcessHandle file = host::NewHandle();
    Process().fileHandles[reinterpret_cast<std::uintptr_t>(file)] =
        host::OpenFile{host::Opened(*name), false};
    return file;
}

bool ReadWholeFile(ProcessHandle file, std::string& bytes) {
    auto open = Process().fileHandles.find(reinterpret_cast<std::uintptr_t>(file));
    if (open == Process().fileHandles.end()) {
        return false;
    }
    // Reads the data as it is now, so a write through another name that shares it shows here.
    bytes = open->second.data->bytes;
    return true;
}

std::uint64_t GetSystemTimeAsFileTime() {
    return Process().clock;
}

bool WriteWholeFile(const char* path, const std::string& bytes) {
    // Counted before any check, so refused writes count too.
    Process().largestWrite = std::max(Process().largestWrite, bytes.size());
    if (path == nullptr) {
        return host::Fail(87);  // ERROR_INVALID_PARAMETER
    }
    std::optional<std::string> reached = host::ReachedPath(path);
    if (!reached) {
        return host::Fail(3);  // ERROR_PATH_NOT_FOUND
    }
    if (!host::WriteFile(*reached, bytes)) {
        // A folder of that name, or a file that another handle keeps from changes.
        bool folder = Process().folders.count(host::FoldedName(host::Followed(*reached))) != 0;
        return host::Fail(folder ? 5 : 32);
    }
    return true;
}

std::uint32_t GetLastError() {
    return Process().lastError;
}

std::uint32_t GetCurrentProcessId() {
    return Process().processId;
}

bool CreateDirectoryA(const char* path, const char* securityDescriptor) {
    // Named as given, without ReachedPath or a check that the parent exists; a file or folder
    // already there makes it fail.
    std::u16string folded = host::FoldedName(path);
    if (Process().files.count(folded) != 0 || Process().folders.count(folded) != 0) {
        return host::Fail(kFileErrorAlreadyExists);
    }
    std::optional<std::string> security;
    if (securityDescriptor != nullptr) {
        // A null pointer leaves the security unset, while an empty text is stored as given;
        // FolderSecurity reads both as empty.
        security = securityDescriptor;
    }
    Process().folders[folded] = host::Folder{path, security};
    return true;
}

bool RemoveDirectoryA(const char* path) {
    std::u16string folded = host::FoldedName(path);
    if (Process().folders.count(folded) == 0) {
        // 2 when there is no such name at all.
        return host::Fail(Process().files.count(folded) != 0 ? 267 : 2);  // ERROR_DIRECTORY
    }
    // Any folder or file at any depth below blocks the removal.
    if (!host::PathsBelow(path).empty()) {
        return host::Fail(145);  // ERROR_DIR_NOT_EMPTY
    }
    Process().folders.erase(folded);
    return true;
}

bool DeleteFileA(const char* path) {
    // The name itself, as given: a reparse point is deleted rather than its target, and only this
    // one hard link goes.
    std::u16string folded = host::FoldedName(path);
    if (Process().folders.count(folded) != 0) {
        // A folder cannot be deleted as a file; 5 is access denied.
        return host::Fail(5);
    }
    host::FileName* name = host::NameAt(path);
    if (name == nullptr) {
        return host::Fail(2);
    }
    if (host::ChangesDenied(name->data)) {
        return host::Fail(32);  // ERROR_SHARING_VIOLATION
    }
    Process().files.erase(folded);
    return true;
}

ProcessHandle OpenFileForWriting(const char* path) {
    // The name is opened itself and not followed, so a reparse point gives a handle on the link's
    // own data and is marked as one.
    std::u16string folded = host::FoldedName(path);
    if (Process().folders.count(folded) != 0) {
        host::Fail(5);
        return nullptr;
    }
    host::FileName* name = host::NameAt(path);
    if (name == nullptr) {
        auto data = std::make_shared<host::FileData>(host::FileData{"", Process().clock});
        Process().files[folded] = host::FileName{path, data, "", {}, 0};
        // Points at the entry just made; std::map never moves its elements, so the pointer stays
        // valid here.
        name = &Process().files[folded];
    } else if (host::ChangesDenied(name->data)) {
        host::Fail(32);
        return nullptr;
    }
    ProcessHandle file = host::NewHandle();
    Process().fileHandles[reinterpret_cast<std::uintptr_t>(file)] =
        host::OpenFile{name->data, !name->reparseTarget.empty()};
    return file;
}

bool GetFileInformationByHandle(ProcessHandle file, FileLinks* information) {
    auto open = Process().fileHandles.find(reinterpret_cast<std::uintptr_t>(file));
    if (open == Process().fileHandles.end()) {
        // 6 when the value is not an open file handle.
        return host::Fail(6);
    }
    const std::uint32_t kArchive = 0x20;
    information->attributes = open->second.reparsePoint ? kFileAttributeReparsePoint : kArchive;
    // Example: a file with two hard-link names reports 2; a reparse point, whose data is its own,
    // reports 1.
    information->numberOfLinks = static_cast<std::uint32_t>(host::LinkCount(open->second.data));
    return true;
}

bool WriteWholeOpenFile(ProcessHandle file, const std::string& bytes) {
    auto open = Process().fileHandles.find(reinterpret_cast<std::uintptr_t>(file));
    if (open == Process().fileHandles.end()) {
        return host::Fail(6);
    }
    Process().largestWrite = std::max(Process().largestWrite, bytes.size());
    *open->second.data = host::FileData{bytes, Process().clock};
    return true;
}

ProcessHandle CreateFileForWriting(const char* path) {
    std::optional<std::string> reached =
        path != nullptr ? host::ReachedPath(path) : std::optional<std::string>();
    // Truncates the reached file to empty or creates it; refused while another handle holds it or
    // when a folder is there.
    if (!reached || !host::WriteFile(*reached, std::string())) {
        return nullptr;
    }
    // Looked up again at the end of the reparse chain, where the write went.
    host::FileName* name = host::NameAt(host::Followed(*reached));
    if (name == nullptr) {
        return nullptr;
    }
    // Held open with no sharing: nobody else writes, replaces or deletes it meanwhile.
    ProcessHandle file = host::NewHandle();
    Process().fileHandles[reinterpret_cast<std::uintptr_t>(file)] =
        host::OpenFile{name->data, false};
    return file;
}

bool WriteFileBytes(ProcessHandle file, const char* bytes, std::size_t size) {
    auto open = Process().fileHandles.find(reinterpret_cast<std::uintptr_t>(file));
    if (open == Process().fileHandles.end()) {
        return false;
    }
    // Appends, so a run of calls after CreateFileForWriting builds the file in order; the largest
    // write counts one call's size.
    open->second.data->bytes.append(bytes, size);
    open->second.data->lastWrite = Process().clock;
    Process().largestWrite = std::max(Process().largestWrite, size);
    return true;
}

void ExitProcess(std::uint32_t exitCode) {
    // Never returns: unwinds the program's stack up to RunProcess, which turns the code into the
    // run's result.
    throw host::ExitSignal{exitCode};
}

}  // namespace platform
