// The process seam over kernel32, advapi32, ole32 and shell32.
#include "platform/Process.h"

#include <windows.h>

#include <ole2.h>
#include <sddl.h>
#include <shellapi.h>

#include "platform/win32/Dispatch.h"

namespace platform {

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(SHELLEXECUTEINFOA) == 60, "the 32-bit SHELLEXECUTEINFOA is 60 bytes");
#endif

// A null module asks for the running executable's own path. The result is the count of characters
// copied without the terminator, or size itself when the path was cut short to fit.
std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size) {
    return ::GetModuleFileNameA(nullptr, buffer, size);
}

bool SetCurrentDirectoryA(const char* path) {
    return ::SetCurrentDirectoryA(path) != FALSE;
}

// The seam takes the buffer before its size, while the API takes them the other way round; the
// file-part pointer is not asked for. The result is the length on success, the size needed
// (terminator included) when the buffer is too small, or 0 on failure.
std::uint32_t GetFullPathNameA(const char* path, char* buffer, std::uint32_t size) {
    return ::GetFullPathNameA(path, size, buffer, nullptr);
}

// A null command line from the system becomes an empty string, so callers never see a null.
std::string GetCommandLineA() {
    const char* line = ::GetCommandLineA();
    return line != nullptr ? std::string(line) : std::string();
}

// SUCCEEDED also counts S_FALSE, the result when the thread was already initialized, as success.
// Each true result therefore needs its own OleUninitialize.
bool OleInitialize() {
    return SUCCEEDED(::OleInitialize(nullptr));
}

void OleUninitialize() {
    ::OleUninitialize();
}

std::uint32_t GetVersion() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return ::GetVersion();
#pragma GCC diagnostic pop
}

// On failure *token is set to null, so the caller can test the handle as well as the result. On
// success the caller owns the handle and closes it with CloseHandle.
bool OpenProcessToken(std::uint32_t access, ProcessHandle* token) {
    HANDLE opened = nullptr;
    BOOL ok = ::OpenProcessToken(::GetCurrentProcess(), access, &opened);
    *token = ok ? opened : nullptr;
    return ok != FALSE;
}

// *returnedLength is written even on failure. A first call with length 0 fails with
// ERROR_INSUFFICIENT_BUFFER and reports the size to allocate.
bool GetTokenInformation(ProcessHandle token, int informationClass, void* buffer,
                         std::uint32_t length, std::uint32_t* returnedLength) {
    DWORD returned = 0;
    BOOL ok = ::GetTokenInformation(token, static_cast<TOKEN_INFORMATION_CLASS>(informationClass),
                                    buffer, length, &returned);
    *returnedLength = returned;
    return ok != FALSE;
}

bool CloseHandle(ProcessHandle handle) {
    return ::CloseHandle(handle) != FALSE;
}

// dwOSVersionInfoSize must be set before the call, or GetVersionExA fails. The result is false
// both on the 9x family and when the call itself fails.
bool IsWindowsNt() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return ::GetVersionExA(&version) != FALSE && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
}

// A null system name means the local system. The LUID is split into its two parts so the seam
// needs no Win32 type; both parts are written even on failure, when they hold zero.
bool LookupPrivilegeValueA(const char* name, std::uint32_t* lowPart, std::int32_t* highPart) {
    LUID luid = {};
    BOOL ok = ::LookupPrivilegeValueA(nullptr, name, &luid);
    *lowPart = luid.LowPart;
    *highPart = luid.HighPart;
    return ok != FALSE;
}

// The BOOL result comes back as an int. A nonzero result alone does not show the privilege was
// granted: the call also succeeds when GetLastError reports ERROR_NOT_ALL_ASSIGNED. The previous
// state is fetched into a one-entry record and then dropped.
int AdjustTokenPrivileges(ProcessHandle token, std::uint32_t lowPart, std::int32_t highPart,
                          std::uint32_t attributes) {
    TOKEN_PRIVILEGES wanted = {};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Luid.LowPart = lowPart;
    wanted.Privileges[0].Luid.HighPart = highPart;
    wanted.Privileges[0].Attributes = attributes;
    TOKEN_PRIVILEGES previous = {};
    DWORD returned = 0;
    return ::AdjustTokenPrivileges(token, FALSE, &wanted, sizeof previous, &previous, &returned);
}

// Only the mask, verb, file, parameters, directory and show state are carried over, with no owner
// window. Nothing the call writes back into its record reaches the caller.
bool ShellExecuteExA(const ShellExecuteRecord& record) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = record.mask;
    info.hwnd = nullptr;
    info.lpVerb = record.verb;
    info.lpFile = record.file;
    info.lpParameters = record.parameters;
    info.lpDirectory = record.directory;
    info.nShow = record.show;
    return ::ShellExecuteExA(&info) != FALSE;
}

// No handles are inherited and the window is shown normally. On success the caller owns both
// handles in *started and must close both; on failure *started is left as it was.
bool CreateProcessA(const char* application, const std::string& commandLine,
                    StartedProcess* started) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION information = {};
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::string line = commandLine;
    if (!::CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &information)) {
        return false;
    }
    started->process = information.hProcess;
    started->thread = information.hThread;
    return true;
}

// MsgWaitForMultipleObjects returns WAIT_OBJECT_0 + 1 when input arrives. The queue is then
// drained through Dispatch so the program's windows keep working. The loop ends when the process
// handle signals, when the wait fails, or once WM_QUIT has been seen.
void WaitForSingleObject(ProcessHandle handle) {
    bool quit = false;
    int quitCode = 0;
    while (!quit && ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) ==
                        WAIT_OBJECT_0 + 1) {
        MSG message;
        while (!quit && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = message.message == WM_QUIT;
            if (quit) {
                quitCode = static_cast<int>(message.wParam);
            } else {
                win32::Dispatch(message);
            }
        }
    }
    if (quit) {
        // The quit message belongs to the outer loop, once the wait is over.
        ::WaitForSingleObject(handle, INFINITE);
        ::PostQuitMessage(quitCode);
    }
}

std::uint32_t GetSystemWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return ::GetSystemWindowsDirectoryA(buffer, size);
}

// Directories are refused. lastWrite is the FILETIME count of 100-ns ticks as one number: a high
// half of 1 and a low half of 5 give 4294967301.
bool GetFileInfo(const char* path, FileInfo* info) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    info->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info->lastWrite = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return true;
}

// Sharing read only: while this handle is open, others may read the file but not write or delete
// it. Failure gives null rather than INVALID_HANDLE_VALUE.
ProcessHandle OpenFileDenyingChanges(const char* path) {
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE ? file : nullptr;
}

bool ReadWholeFile(ProcessHandle file, std::string& bytes) {
    bytes.clear();
    char chunk[65536];
    DWORD got = 0;
    bool ok = true;
    // The loop stops on a failed read, when it returns false, or on a read of zero bytes, which
    // marks the end of the file. After a failure, bytes keeps what was read before it.
    while ((ok = ::ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) {
        bytes.append(chunk, got);
    }
    return ok;
}

// The same 100-ns scale as lastWrite in GetFileInfo, so the two can be compared directly.
std::uint64_t GetSystemTimeAsFileTime() {
    FILETIME now = {};
    ::GetSystemTimeAsFileTime(&now);
    return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

bool WriteWholeFile(const char* path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file or makes a new one. No sharing is allowed while the
    // bytes go in.
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                          nullptr) != FALSE &&
              written == bytes.size();
    // The close comes first in the && so that it runs even when the write already failed.
    ok = ::CloseHandle(file) != FALSE && ok;
    return ok;
}

std::uint32_t GetLastError() {
    return ::GetLastError();
}

std::uint32_t GetCurrentProcessId() {
    return ::GetCurrentProcessId();
}

// A null descriptor gives the directory the default security. Otherwise the SDDL text is converted
// first, and a malformed string fails before anything is created.
bool CreateDirectoryA(const char* path, const char* securityDescriptor) {
    if (securityDescriptor == nullptr) {
        return ::CreateDirectoryA(path, nullptr) != FALSE;
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(securityDescriptor, SDDL_REVISION_1,
                                                                &descriptor, nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes = {};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = FALSE;
    BOOL created = ::CreateDirectoryA(path, &attributes);
    // The caller asks GetLastError after a failure; freeing the descriptor must not change it.
    DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    ::SetLastError(error);
    return created != FALSE;
}

bool RemoveDirectoryA(const char* path) {
    return ::RemoveDirectoryA(path) != FALSE;
}

bool DeleteFileA(const char* path) {
    return ::DeleteFileA(path) != FALSE;
}

ProcessHandle OpenFileForWriting(const char* path) {
    // OPEN_ALWAYS keeps existing contents. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather
    // than its target, and FILE_READ_ATTRIBUTES lets GetFileInformationByHandle be asked on this
    // handle.
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file != INVALID_HANDLE_VALUE ? file : nullptr;
}

// A link count above 1 means the file has hard links. The attributes carry
// FILE_ATTRIBUTE_REPARSE_POINT when the handle came from OpenFileForWriting on a link.
bool GetFileInformationByHandle(ProcessHandle file, FileLinks* information) {
    BY_HANDLE_FILE_INFORMATION data = {};
    if (!::GetFileInformationByHandle(file, &data)) {
        return false;
    }
    information->attributes = data.dwFileAttributes;
    information->numberOfLinks = data.nNumberOfLinks;
    return true;
}

bool WriteWholeOpenFile(ProcessHandle file, const std::string& bytes) {
    // Rewinding first, then SetEndOfFile after the write, cuts off any old tail: a 100-byte file
    // given 40 bytes ends up 40 bytes long.
    if (::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return false;
    }
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
               FALSE &&
           written == bytes.size() && ::SetEndOfFile(file) != FALSE;
}

ProcessHandle CreateFileForWriting(const char* path) {
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE ? file : nullptr;
}

bool WriteFileBytes(ProcessHandle file, const char* bytes, std::size_t size) {
    // WriteFile takes a 32-bit count: a larger piece goes in parts.
    while (size > 0) {
        // Parts of at most 1 GiB each: 2.5 GiB goes as 1 GiB, 1 GiB, then 0.5 GiB. A short write
        // counts as a failure.
        DWORD part = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (::WriteFile(file, bytes, part, &written, nullptr) == FALSE || written != part) {
            return false;
        }
        bytes += part;
        size -= part;
    }
    return true;
}

// Does not return.
void ExitProcess(std::uint32_t exitCode) {
    ::ExitProcess(exitCode);
}

}  // namespace platform
