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

}  // namespace

std::string BackupFilePath(const std::string& folder) {
    return folder + texts::kBackupFileName;
}

std::string RegistryEditorPath() {
    // Asked for its size first: in UTF-8 a folder of MAX_PATH characters takes up to three
    // times as many bytes. A folder that does not fit even then names no editor.
    std::uint32_t size = platform::GetSystemWindowsDirectoryA(nullptr, 0);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> directory(size + 1, '\0');
    std::uint32_t length = platform::GetSystemWindowsDirectoryA(directory.data(), size + 1);
    if (length == 0 || length > size) {
        return std::string();
    }
    return std::string(directory.data(), length) + texts::kRegistryEditor;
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
    std::uint64_t start = platform::GetSystemTimeAsFileTime();
    if (RunAndWait(RegistryEditorPath(),
                   texts::kExportCommandStart + file + texts::kExportCommandEnd) != 1) {
        return Outcome::Of(outcome::Kind::NotStarted);
    }
    // The editor's exit code says nothing; the file it leaves does.
    platform::FileInfo info;
    bool written = platform::GetFileInfo(file.c_str(), &info) && info.size > 0 &&
                   info.lastWrite + kFileTimeSlack >= start;
    return written ? Outcome() : Outcome::Of(outcome::Kind::Failed);
}

Outcome ImportShellKey(const std::string& path) {
    // The import runs with administrator rights, from a folder others may be able to write:
    // the file may change the menu and nothing else.
    OwnedHandle file(platform::OpenFileDenyingChanges(path.c_str()));
    std::string content;
    if (file.Get() == nullptr || !platform::ReadWholeFile(file.Get(), content)) {
        return Outcome::Of(outcome::Kind::NotFound);
    }
    if (!NamesOnlyKeysBelow(content, texts::kShellKeyPath)) {
        return Outcome::Of(outcome::Kind::RefusedFile);
    }
    if (RunAndWait(RegistryEditorPath(),
                   texts::kImportCommandStart + path + texts::kImportCommandEnd) != 1) {
        return Outcome::Of(outcome::Kind::NotStarted);
    }
    return Outcome();
}
