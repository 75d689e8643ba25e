#include "backup/Backup.h"

#include <cstdint>
#include <vector>

#include "backup/BackupFile.h"
#include "common/OwnedHandle.h"
#include "common/Texts.h"
#include "platform/Process.h"

namespace {

// File times count 100 ns; a file system may keep them to two seconds only, so a file stamped
// that much before the run began still counts as written by it.
constexpr std::uint64_t kFileTimeSlack = 2ULL * 10000000ULL;

// Administrators and the system alone may open the private folder and what is made in it,
// and nothing of the folder above is inherited ("P"): the elevated program and the registry
// editor it starts get in, no standard user does.
constexpr char kPrivateFolderSecurity[] = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// Names a folder may take before the attempt is given up.
constexpr int kPrivateFolderAttempts = 100;

// The system's Windows folder, never the per-user one of a terminal server; empty when that
// cannot be told. Asked for its size first: in UTF-8 a folder of MAX_PATH characters takes up
// to three times as many bytes.
std::string SystemWindowsFolder() {
    std::uint32_t size = platform::GetSystemWindowsDirectoryA(nullptr, 0);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> directory(size + 1, '\0');
    std::uint32_t length = platform::GetSystemWindowsDirectoryA(directory.data(), size + 1);
    if (length == 0 || length > size) {
        return std::string();
    }
    return std::string(directory.data(), length);
}

// A folder made new for one backup or restore, in the system's Temp folder, that only
// administrators and the system may open, with the one file the registry editor reads or
// writes there; both are removed when it goes. The file is then the program's own: no other
// user can open it, replace it or put a link in its place while the editor runs. The system's
// Temp rather than the user's own %TEMP%: every process of the same user, elevated or not, has
// full control over %TEMP%, and with it the right to rename or delete what lies there, so it
// could move the folder aside and put a junction in its place. In the system's Temp a standard
// user may make files and folders of his own but not rename or delete another's. A folder of
// that name that is already there, or a link, is passed over: CreateDirectoryA makes only a
// new one.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string windows = SystemWindowsFolder();
        if (windows.empty()) {
            return;
        }
        std::string start = windows + texts::kPrivateFolderStart +
                            std::to_string(platform::GetCurrentProcessId()) + "-";
        for (int attempt = 1; attempt <= kPrivateFolderAttempts; ++attempt) {
            std::string folder = start + std::to_string(attempt);
            if (platform::CreateDirectoryA(folder.c_str(), kPrivateFolderSecurity)) {
                folder_ = folder;
                return;
            }
            if (platform::GetLastError() != platform::kFileErrorAlreadyExists) {
                return;
            }
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        if (!folder_.empty()) {
            platform::DeleteFileA(File().c_str());
            platform::RemoveDirectoryA(folder_.c_str());
        }
    }

    bool Made() const { return !folder_.empty(); }
    // The file in it, named as the backup file is.
    std::string File() const { return folder_ + texts::kBackupFileName; }

  private:
    std::string folder_;
};

// A file call that failed: access denied (the program runs without administrator rights) or
// another failure with its code, never "not found", which names the file to restore.
Outcome FailedFileCall() {
    std::uint32_t error = platform::GetLastError();
    return Outcome{error == 5 ? outcome::Kind::AccessDenied : outcome::Kind::Failed,
                   static_cast<long>(error)};
}

// Makes `content` the whole of the backup file `path`, in a folder others may write. Its name
// is opened as it is, never followed: a hard link there would have the write land in the file
// it shares its content with (any file of the system, written as administrator), and a reparse
// point in whatever it leads to. Either is refused, and left as it was. What is checked is the
// file the handle holds, and the bytes go through that same handle.
Outcome WriteBackupFile(const std::string& path, const std::string& content) {
    OwnedHandle file(platform::OpenFileForWriting(path.c_str()));
    platform::FileLinks links;
    if (file.Get() == nullptr || !platform::GetFileInformationByHandle(file.Get(), &links)) {
        return FailedFileCall();
    }
    const std::uint32_t linkAttributes =
        platform::kFileAttributeReparsePoint | platform::kFileAttributeDirectory;
    if ((links.attributes & linkAttributes) != 0 || links.numberOfLinks > 1) {
        return Outcome::Of(outcome::Kind::RefusedFile);
    }
    if (!platform::WriteWholeOpenFile(file.Get(), content)) {
        return FailedFileCall();
    }
    return Outcome();
}

}  // namespace

std::string BackupFilePath(const std::string& folder) {
    return folder + texts::kBackupFileName;
}

std::string RegistryEditorPath() {
    std::string windows = SystemWindowsFolder();
    return windows.empty() ? std::string() : windows + texts::kRegistryEditor;
}

int RunAndWait(const std::string& application, const std::string& commandLine) {
    // The editor is named in full: looked up through the search order, a regedit.exe in the
    // program's own folder or the current one would run with the program's rights.
    if (application.empty()) {
        return 0;
    }
    platform::StartedProcess started;
    if (!platform::CreateProcessA(application.c_str(), commandLine, &started)) {
        return 0;
    }
    OwnedHandle process(started.process);
    OwnedHandle thread(started.thread);
    platform::WaitForSingleObject(process.Get());
    return 1;
}

Outcome ExportShellKey(const std::string& file) {
    // The editor runs with administrator rights and would write wherever the name leads; it
    // writes into the private folder, and this program copies what it wrote.
    PrivateFolder folder;
    if (!folder.Made()) {
        return FailedFileCall();
    }
    const std::string exported = folder.File();
    std::uint64_t start = platform::GetSystemTimeAsFileTime();
    if (RunAndWait(RegistryEditorPath(),
                   texts::kExportCommandStart + exported + texts::kExportCommandEnd) != 1) {
        return Outcome::Of(outcome::Kind::NotStarted);
    }
    // The editor's exit code says nothing; the file it leaves does.
    platform::FileInfo info;
    bool written = platform::GetFileInfo(exported.c_str(), &info) && info.size > 0 &&
                   info.lastWrite + kFileTimeSlack >= start;
    std::string content;
    if (written) {
        OwnedHandle read(platform::OpenFileDenyingChanges(exported.c_str()));
        written = read.Get() != nullptr && platform::ReadWholeFile(read.Get(), content);
    }
    if (!written) {
        return Outcome::Of(outcome::Kind::Failed);
    }
    return WriteBackupFile(file, content);
}

Outcome ImportShellKey(const std::string& path) {
    // The import runs with administrator rights, from a folder others may be able to write:
    // the file may change the menu and nothing else. The path is read once. A second open of
    // it could read other bytes, whatever the sharing asked for: a server or a named pipe
    // answers each open as it likes, and a junction on the way can be pointed elsewhere. The
    // editor imports a private copy of the bytes checked.
    std::string content;
    {
        OwnedHandle file(platform::OpenFileDenyingChanges(path.c_str()));
        if (file.Get() == nullptr || !platform::ReadWholeFile(file.Get(), content)) {
            return Outcome::Of(outcome::Kind::NotFound);
        }
    }
    if (!NamesOnlyKeysBelow(content, texts::kShellKeyPath)) {
        return Outcome::Of(outcome::Kind::RefusedFile);
    }
    PrivateFolder folder;
    if (!folder.Made()) {
        return FailedFileCall();
    }
    const std::string copy = folder.File();
    if (!platform::WriteWholeFile(copy.c_str(), content)) {
        return FailedFileCall();
    }
    if (RunAndWait(RegistryEditorPath(),
                   texts::kImportCommandStart + copy + texts::kImportCommandEnd) != 1) {
        return Outcome::Of(outcome::Kind::NotStarted);
    }
    return Outcome();
}
