// The shell seam over shell32, shlwapi, ole32 and comdlg32.
#include "platform/Shell.h"

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "platform/win32/SystemLibrary.h"

namespace platform {

// Compilation fails unless the seam's constant equals SLGP_RAWPATH, so a caller passing
// kSlgpRawPath to GetShellLinkPath gets the platform's meaning unchanged.
static_assert(kSlgpRawPath == SLGP_RAWPATH, "the seam's GetPath flag is the platform's");

// What a shell link handle points to: two interfaces of one COM object, each holding its own
// reference, both set in every handle CreateShellLink returns.
struct ShellLinkObject {
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
};

std::uint32_t DragQueryFileA(DropHandle drop, std::uint32_t index, char* buffer,
                             std::uint32_t size) {
    return ::DragQueryFileA(reinterpret_cast<HDROP>(drop), index, buffer, size);
}

void DragFinish(DropHandle drop) {
    ::DragFinish(reinterpret_cast<HDROP>(drop));
}

const char* PathFindExtensionA(const char* path) {
    return ::PathFindExtensionA(path);
}

const char* PathFindFileNameA(const char* path) {
    return ::PathFindFileNameA(path);
}

int MultiByteToWideChar(const char* text, char16_t* buffer, int size) {
    // UTF-8 takes no flags but MB_ERR_INVALID_CHARS; any other fails with ERROR_INVALID_FLAGS.
    DWORD flags = ::GetACP() == CP_UTF8 ? 0 : MB_PRECOMPOSED;
    // A length of -1 reads through the terminating null, so the returned count includes it; a size
    // of 0 asks only for the count needed.
    return ::MultiByteToWideChar(CP_ACP, flags, text, -1, reinterpret_cast<wchar_t*>(buffer), size);
}

ShellLinkHandle CreateShellLink() {
    auto* object = new ShellLinkObject;
    // CoCreateInstance needs COM initialised on the calling thread; without it this fails and null
    // is returned.
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&object->link)))) {
        delete object;
        return nullptr;
    }
    if (FAILED(object->link->QueryInterface(IID_IPersistFile,
                                            reinterpret_cast<void**>(&object->file)))) {
        // The reference taken by CoCreateInstance is dropped before the object is freed, so a
        // failed query keeps nothing alive.
        object->link->Release();
        delete object;
        return nullptr;
    }
    return object;
}

// `link` must be a non-null handle from CreateShellLink; the path is read-only opened as UTF-16.
bool LoadShellLink(ShellLinkHandle link, const char16_t* path) {
    return SUCCEEDED(link->file->Load(reinterpret_cast<const wchar_t*>(path), STGM_READ));
}

bool GetShellLinkPath(ShellLinkHandle link, char* buffer, int size, std::uint32_t flags) {
    return SUCCEEDED(link->link->GetPath(buffer, size, nullptr, flags));
}

// Each of the two references the handle holds is released once, then the handle itself is freed;
// null is ignored.
void ReleaseShellLink(ShellLinkHandle link) {
    if (link == nullptr) {
        return;
    }
    link->file->Release();
    link->link->Release();
    delete link;
}

bool GetOpenFileNameA(OpenFileRequest& request) {
    // comdlg32 is loaded when the dialog is first wanted, not at start-up: loading it (and what
    // it loads in turn) is the largest part of the program's start under Wine.
    using OpenFileName = BOOL(WINAPI*)(OPENFILENAMEA*);
    // Both statics are set on the first call and kept until exit; if comdlg32 or its export is
    // missing, every call returns false.
    static const win32::SystemLibrary dialogs("comdlg32.dll");
    static const OpenFileName openFileName = dialogs.Find<OpenFileName>("GetOpenFileNameA");
    if (openFileName == nullptr) {
        return false;
    }
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = reinterpret_cast<HWND>(request.owner);
    dialog.lpstrFilter = request.filter;
    dialog.nFilterIndex = request.filterIndex;
    // The chosen path is written into request.file, which holds request.fileSize characters.
    dialog.lpstrFile = request.file;
    dialog.nMaxFile = request.fileSize;
    dialog.Flags = request.flags;
    // False both when the user cancels and when the dialog fails.
    return openFileName(&dialog) != FALSE;
}

}  // namespace platform
