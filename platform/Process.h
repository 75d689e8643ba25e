// The process half of the platform seam: the module, the current directory, COM, the token
// of the elevation test, the shell's "runas" start, files and folders, and the end of the
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// GetModuleFileNameA of the program's own module, into a buffer of `size` bytes; the length
// copied, 0 on failure, and `size` when the name was cut to fit.
std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size);
bool SetCurrentDirectoryA(const char* path);
// GetFullPathNameA: `path` made absolute against the current directory, "." and ".." resolved,
// into a buffer of `size` bytes. Its length; with a buffer too small the size it needs, its
// zero included; 0 on failure.
std::uint32_t GetFullPathNameA(const char* path, char* buffer, std::uint32_t size);
// The process's whole command line.
std::string GetCommandLineA();

bool OleInitialize();
void OleUninitialize();

// GetVersion: the low byte is the major version of Windows, the next byte the minor version.
std::uint32_t GetVersion();

using ProcessHandle = void*;
constexpr std::uint32_t kTokenQuery = 0x0008;
constexpr std::uint32_t kTokenAdjustPrivileges = 0x0020;
constexpr int kTokenElevation = 20;
// OpenProcessToken of the current process.
bool OpenProcessToken(std::uint32_t access, ProcessHandle* token);
bool GetTokenInformation(ProcessHandle token, int informationClass, void* buffer,
                         std::uint32_t length, std::uint32_t* returnedLength);
bool CloseHandle(ProcessHandle handle);

// GetVersionExA: whether the platform is of the Windows NT family.
bool IsWindowsNt();
// LookupPrivilegeValueA on the local system; the LUID's halves, low part first.
bool LookupPrivilegeValueA(const char* name, std::uint32_t* lowPart, std::int32_t* highPart);
constexpr std::uint32_t kSePrivilegeEnabled = 0x00000002;
// AdjustTokenPrivileges with one privilege and a one-entry previous-state buffer; the call's
// result, nonzero for success.
int AdjustTokenPrivileges(ProcessHandle token, std::uint32_t lowPart, std::int32_t highPart,
                          std::uint32_t attributes);

// The fields of SHELLEXECUTEINFOA that the system sets; every other field is zero and the
// record's size is the platform's own.
struct ShellExecuteRecord {
    std::uint32_t mask = 0;
    const char* verb = nullptr;
    const char* file = nullptr;
    const char* parameters = nullptr;
    const char* directory = nullptr;
    int show = 0;
};
constexpr std::uint32_t kSeeMaskNoAsync = 0x00000100;
constexpr int kSwShowDefault = 10;
// ShellExecuteExA with no owner window; true when it reports success.
bool ShellExecuteExA(const ShellExecuteRecord& record);

// CreateProcessA with the application named in full, showing its window normally
// (STARTF_USESHOWWINDOW, SW_SHOWNORMAL), no handle inheritance, creation flags 0, this
// process's environment and current directory. On success both handles belong to the caller.
struct StartedProcess {
    ProcessHandle process = nullptr;
    ProcessHandle thread = nullptr;
};
bool CreateProcessA(const char* application, const std::string& commandLine,
                    StartedProcess* started);
// Waits with no time-out until the handle is signalled; meanwhile the thread's window
// messages are dispatched (MsgWaitForMultipleObjects), so its windows stay painted and what
// the user does reaches the handlers, whose guard drops it.
void WaitForSingleObject(ProcessHandle handle);
// The system's Windows folder, never the per-user one that GetWindowsDirectoryA gives a program
// on a terminal server; its length, 0 on failure, and with a buffer too small the size it needs,
// its zero included.
std::uint32_t GetSystemWindowsDirectoryA(char* buffer, std::uint32_t size);

// Files: size and last write time (FILETIME as one number) of an existing file, and a whole
// file's bytes. GetSystemTimeAsFileTime is the clock the file times are read against.
struct FileInfo {
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
};
bool GetFileInfo(const char* path, FileInfo* info);
// Opens an existing file for reading with sharing that lets others read it but not write,
// replace, rename or delete it while the handle is open (CreateFileA, GENERIC_READ,
// FILE_SHARE_READ): every reader of the path meanwhile gets the bytes read through it. Null
// when it does not open; CloseHandle closes it.
ProcessHandle OpenFileDenyingChanges(const char* path);
// The whole content of an open file, from where its file pointer stands.
bool ReadWholeFile(ProcessHandle file, std::string& bytes);
std::uint64_t GetSystemTimeAsFileTime();
// Writes `bytes` as the whole of the file `path`, made anew or replacing the one there; true
// when every byte was written.
bool WriteWholeFile(const char* path, const std::string& bytes);
// A file written piece by piece: CreateFileA for writing (GENERIC_WRITE, no sharing,
// CREATE_ALWAYS), the file made anew or emptied; null when it does not open. WriteFileBytes
// appends `size` bytes, true when every byte was written; CloseHandle closes it, true when what
// was written reached the file.
ProcessHandle CreateFileForWriting(const char* path);
bool WriteFileBytes(ProcessHandle file, const char* bytes, std::size_t size);

// The error code that the last failed file or folder call below left (GetLastError).
std::uint32_t GetLastError();
constexpr std::uint32_t kFileErrorAlreadyExists = 183;  // ERROR_ALREADY_EXISTS
std::uint32_t GetCurrentProcessId();

// CreateDirectoryA with the security descriptor given in the platform's text form (SDDL,
// ConvertStringSecurityDescriptorToSecurityDescriptorA); null gives the folder the security
// it inherits. Fails with 183 when anything of that name is there already (a folder, a file,
// a link), and never follows a link at that name.
bool CreateDirectoryA(const char* path, const char* securityDescriptor);
// RemoveDirectoryA: only an empty folder goes.
bool RemoveDirectoryA(const char* path);
// DeleteFileA: a link goes as a link, never its target.
bool DeleteFileA(const char* path);

// Opens the file at `path` for writing, or makes it when there is none (CreateFileA,
// GENERIC_WRITE with FILE_READ_ATTRIBUTES, no sharing, OPEN_ALWAYS), without following a
// reparse point at that name (FILE_FLAG_OPEN_REPARSE_POINT): the handle is that name's own,
// whatever it is, and nothing of the file changes before it is written. Null when it does
// not open; CloseHandle closes it.
ProcessHandle OpenFileForWriting(const char* path);
// What GetFileInformationByHandle tells of an open file: its attributes and how many names
// (hard links) it has.
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;
struct FileLinks {
    std::uint32_t attributes = 0;
    std::uint32_t numberOfLinks = 0;
};
bool GetFileInformationByHandle(ProcessHandle file, FileLinks* information);
// Makes `bytes` the whole content of a file opened for writing: written from its start, then
// cut there (SetEndOfFile). True when every byte was written.
bool WriteWholeOpenFile(ProcessHandle file, const std::string& bytes);

[[noreturn]] void ExitProcess(std::uint32_t exitCode);

}  // namespace platform
