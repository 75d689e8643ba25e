#include "menu/Install.h"

#include "common/OwnedHandle.h"
#include "common/Text.h"
#include "platform/Process.h"
#include "registry/ExplorerView.h"
#include "registry/OwnedKey.h"
#include "registry/RegistryValue.h"

namespace {

constexpr int kLocalMachine = 4;

// Writes one text value; the status of the write, or the one before it when that failed.
platform::Status Write(const std::string& valuePath, const std::string& text,
                       platform::Status before = platform::kErrorSuccess) {
    if (before != platform::kErrorSuccess) {
        return before;
    }
    platform::Status status = platform::kErrorSuccess;
    WriteRegistryValue(kLocalMachine, valuePath, text, &status);
    return status;
}

// The command that starts the executable. Quoted, so that a path with blanks cannot be taken
// for a shorter program (C:\Program Files\App\app.exe for C:\Program.exe).
std::string Command(const std::string& executable) {
    return "\"" + executable + "\"";
}

// The cascade "快捷", when its default value is known to be missing (a cascade that could not
// be read is left alone rather than written over). The results are not looked at: the entry's
// own writes tell whether the installation worked.
void WriteCascadeIfMissing(const std::string& icon) {
    const std::string cascade = texts::kCascadeValuePath;
    if (RegistryValueExists(kLocalMachine, cascade) != 0) {
        return;
    }
    Write(cascade, "");
    Write(cascade + "MUIVerb", texts::kCascadeText);
    Write(cascade + "SubCommands", texts::kCascadeText);
    Write(cascade + "Icon", icon);
    Write(texts::kCascadeShellValuePath, "");
}

}  // namespace

int EnablePrivilege(const std::string& privilege) {
    if (!platform::IsWindowsNt()) {
        return 0;
    }
    // A step that fails leaves the token null or the privilege zero; the adjustment then fails
    // and says so.
    OwnedHandle token;
    platform::OpenProcessToken(platform::kTokenAdjustPrivileges | platform::kTokenQuery,
                               token.Receive());
    std::uint32_t lowPart = 0;
    std::int32_t highPart = 0;
    platform::LookupPrivilegeValueA(privilege.c_str(), &lowPart, &highPart);
    return platform::AdjustTokenPrivileges(token.Get(), lowPart, highPart,
                                           platform::kSePrivilegeEnabled);
}

Outcome WriteEntry(const std::string& name, const std::string& executable, Level level,
                   const std::string& cascadeIcon) {
    if (!IsEntryName(name)) {
        return Outcome::Of(outcome::Kind::BadName);
    }
    std::string shell = texts::kShellValuePath;
    if (level == Level::Second) {
        WriteCascadeIfMissing(cascadeIcon);
        shell = texts::kCascadeShellValuePath;
    }
    const std::string key = shell + name;
    // The entry's key is made new: one that is there already (another process made it since the
    // name was looked up) is left as it is, never written over unasked.
    OwnedKey made;
    std::uint32_t disposition = 0;
    platform::Status status =
        platform::RegCreateKeyExA(platform::RootKey(platform::Root::LocalMachine), key.c_str(),
                                  view::kMost, made.Receive(), &disposition);
    if (status != platform::kErrorSuccess) {
        made.Release();
        return Outcome::FromStatus(status);
    }
    if (disposition != platform::kCreatedNewKey) {
        return Outcome::Of(outcome::Kind::Exists);
    }
    made.Reset();
    status = Write(key + "\\", "");
    status = Write(key + "\\command\\", Command(executable), status);
    status = Write(key + "\\Icon", executable, status);
    if (level == Level::Second) {
        status = Write(key + "\\MUIVerb", name, status);
    }
    return Outcome::FromStatus(status);
}
