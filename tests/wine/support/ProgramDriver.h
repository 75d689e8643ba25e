// Driving a GUI program (Ventrix.exe) from another process under Wine: starting it and waiting
// for its windows, finding and answering its message boxes, reading its controls and list items
// across processes; running a console program (VentrixCmd.exe) with its output captured; the
// registry below HKEY_LOCAL_MACHINE, whole subtrees compared value by value; and a picture of a
// window. Plain functions over kernel32, user32, gdi32 and advapi32; the checks stay with the
// callers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace driver {

// How long a wait for a window or a change lasts unless a caller says otherwise.
inline constexpr DWORD kWaitMs = 10000;

// The class of a message box, and the id of its text.
inline constexpr char kMessageBoxClass[] = "#32770";
inline constexpr int kMessageTextId = 0xFFFF;

// --- Texts and paths ---

// A path the Windows side can open: a Unix path (as CMake and the shell hand them over under
// Wine) is reached through drive Z:, which Wine maps to "/".
std::string WindowsPath(std::string path);

// UTF-8 text to UTF-16 and back.
std::wstring Wide(const std::string& text);
std::string Narrow(const wchar_t* wide, int length);
std::string Narrow(const std::wstring& wide);
// Text in `codePage` (a program's output in its own code page, say) as UTF-8.
std::string Recode(const std::string& text, UINT codePage);

// Polls `condition` every `pollMs` until it holds or `timeoutMs` have passed; tells whether it
// held.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kWaitMs, DWORD pollMs = 20) {
    DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start >= timeoutMs) {
            return false;
        }
        ::Sleep(pollMs);
    }
    return true;
}

// --- The program's process ---

// Owner of one started program: a program still running when the owner goes is ended, and its
// handles are closed.
class Program {
  public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { End(); }

    // Starts `exe` (a Windows path) with its quoted path as the command line, in `folder` when
    // one is given. False, with the error left for GetLastError, when it did not start.
    bool Start(const std::string& exe, const char* folder = nullptr);

    // Ends the program with `exitCode` if it still runs and waits up to `timeoutMs` for it to
    // go; then closes its handles. Nothing when no program is held.
    void End(DWORD timeoutMs = kWaitMs, UINT exitCode = 1);

    bool Running() const { return Wait(0) == WAIT_TIMEOUT; }
    // WaitForSingleObject's answer for the process.
    DWORD Wait(DWORD timeoutMs) const { return ::WaitForSingleObject(info_.hProcess, timeoutMs); }
    bool ExitCode(DWORD* code) const { return ::GetExitCodeProcess(info_.hProcess, code) != 0; }

    HANDLE Handle() const { return info_.hProcess; }
    DWORD Id() const { return info_.dwProcessId; }
    DWORD ThreadId() const { return info_.dwThreadId; }

  private:
    PROCESS_INFORMATION info_ = {};
};

// --- Console programs ---

// Owner of one kernel handle, closed when the owner goes.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept;
    ~Handle() { Close(); }

    HANDLE Get() const { return handle_; }
    HANDLE* Receive() {
        Close();
        return &handle_;
    }
    HANDLE Release();
    void Close();

  private:
    HANDLE handle_ = nullptr;
};

// The arguments as one command line that CommandLineToArgvW splits back into exactly them: an
// argument with a blank, a tab or a quote (or an empty one) is quoted, its quotes and the
// backslashes before them escaped.
std::wstring QuoteArguments(const std::vector<std::string>& arguments);

// What one run of a console program gave.
struct ConsoleRun {
    bool started = false;
    DWORD startError = 0;  // GetLastError when it did not start
    bool ended = false;    // false: it was still running after the timeout and was ended
    DWORD exitCode = 0;
    std::string out;  // the bytes it wrote to standard output (nothing when `outputFile` took them)
    std::string err;  // the bytes it wrote to standard error
};

// Runs `exe` (a Windows path) with `arguments` (UTF-8) through CreateProcessW, in `folder` when
// one is given, and waits up to `timeoutMs` for it to end (then it is ended with exit code 1).
// Its standard output and standard error are pipes drained here while it runs; a given
// `outputFile` takes its standard output instead, as a shell's "> FILE" does. Its standard input
// is the NUL device.
ConsoleRun RunConsole(const std::string& exe, const std::vector<std::string>& arguments,
                      const char* folder = nullptr, HANDLE outputFile = nullptr,
                      DWORD timeoutMs = 60000);

// The whole content of a file; nothing when it does not open.
bool ReadFileBytes(const std::string& path, std::string* bytes);

// The private folders of backups and restores that are there now: "Ventrix-*" below the
// system's Temp folder.
std::vector<std::string> PrivateFolders();

// --- Windows of another process ---

// The window's title, read as UTF-16 and given in UTF-8.
std::string WindowText(HWND window);

// A visible top-level window of the process with the class `className` and the title `title`
// (null: any); null when there is none.
HWND FindTopLevel(DWORD processId, const char* className, const char* title);

// Looks for that window of `program` every `pollMs` (a pause that ends early when the program
// does) until it shows, the program has ended or `timeoutMs` have passed; null if it did not
// show.
HWND WaitForTopLevel(const Program& program, const char* className, const char* title,
                     DWORD timeoutMs = kWaitMs, DWORD pollMs = 20);

// Sends WM_NULL and waits for the answer, which comes once the window's thread is back in its
// message loop; false when none came within `timeoutMs`.
bool AwaitMessageLoop(HWND window, DWORD timeoutMs = 5000, UINT flags = SMTO_ABORTIFHUNG);

// Drops files on `window` of `program`, as WM_DROPFILES. Wine passes a WM_DROPFILES posted from
// another process on as it is, without copying the drop into the receiver, so the DROPFILES
// block is written into the program's own memory and that address posted. Its names are in
// the program's ANSI code page (fWide FALSE), or in UTF-16 (`wide`, fWide TRUE) as Explorer
// hands them over. Wine's DragQueryFileA reads any readable block it is handed; DragFinish's
// GlobalFree refuses it (it is no global block), so the block stays until the program ends,
// unless `block` takes its address for VirtualFreeEx once the drop has been handled. What
// failed, or nothing.
std::string DropFiles(const Program& program, HWND window, const std::vector<std::string>& names,
                      bool wide = false, void** block = nullptr);

// Holds Ctrl down in the key state of `program`'s thread while it lives: this thread shares
// that thread's input for the moment, so that a key posted to the program reads Ctrl as held.
class CtrlHeld {
  public:
    explicit CtrlHeld(const Program& program);
    CtrlHeld(const CtrlHeld&) = delete;
    CtrlHeld& operator=(const CtrlHeld&) = delete;
    ~CtrlHeld();

    bool Held() const { return attached_; }

  private:
    DWORD self_;
    DWORD other_;
    bool attached_;
};

// Clicks button `id` of `parent` as the mouse would. Posted: the click may open a message box
// that does not return at once.
void Click(HWND parent, int id);

// The text of a list item of another process. The wide message is used because Wine hands
// back UTF-16 for the 8-bit one across processes.
std::string ListItemText(HWND list, int index);

// Every item's text, in the list's order.
std::vector<std::string> ListTexts(HWND list);

// --- Message boxes ---

// A message box of the program, as the user sees it.
struct Box {
    HWND dialog = nullptr;
    std::string caption;
    std::string text;
};

// The text of a message box, read as UTF-16 and given in UTF-8.
std::string BoxText(HWND dialog);

// Presses `button` (IDOK, IDCANCEL) of a message box as the mouse would and waits until the
// box has gone; false when it has no such button or stayed open.
bool Press(const Box& box, int button);

// The program's message box once it shows, looked for every `pollMs`, read once its text is
// in; an empty Box when none showed within `timeoutMs` or the program ended first.
Box AwaitBox(const Program& program, DWORD timeoutMs = kWaitMs, DWORD pollMs = 20);

// --- The registry ---
//
// Keys are opened and listed through the UTF-16 calls: what the tests read is what the registry
// holds, with no 8-bit conversion in between, and a path longer than the 8-bit calls take (260
// UTF-16 characters in all) opens as well. Names and paths are given and returned in UTF-8.

// Owner of one open key, closed when the owner goes.
class Key {
  public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { Close(); }

    // RegOpenKeyExW / RegCreateKeyExW (every missing level is made) of `sub` below `root`,
    // which may be another open key; their error code.
    LONG Open(const std::string& sub, REGSAM access = KEY_READ, HKEY root = HKEY_LOCAL_MACHINE);
    LONG Create(const std::string& sub, HKEY root = HKEY_LOCAL_MACHINE);

    HKEY Get() const { return key_; }

  private:
    void Close();

    HKEY key_ = nullptr;
};

bool KeyExists(const std::string& sub, HKEY root = HKEY_LOCAL_MACHINE);

// The names of the key's direct subkeys in enumeration order, read by RegEnumKeyExW; none
// when it does not open.
// When it opens, `end` (if given) receives the code that ended the enumeration:
// ERROR_NO_MORE_ITEMS once every name is read.
std::vector<std::string> Subkeys(const std::string& sub, HKEY root = HKEY_LOCAL_MACHINE,
                                 LONG* end = nullptr);

// Sets the REG_SZ value `name` (null or "": the default value) of an open key.
LONG SetText(const Key& key, const char* name, const std::string& text);

// --- Registry subtrees ---

// One registry value as the 8-bit functions read it, its data as stored.
struct Value {
    DWORD type = REG_NONE;
    std::string data;
    bool operator==(const Value& other) const { return type == other.type && data == other.data; }
};

// A key subtree: every key by its path below the top ("" is the top itself), with its values
// by name ("" is the default value). Keys without values are listed too.
using Values = std::map<std::string, Value>;
using Tree = std::map<std::string, Values>;

// A REG_SZ (or `type`) value of `text` with its terminating zero, and a REG_DWORD.
Value Text(const std::string& text, DWORD type = REG_SZ);
Value Dword(DWORD number);

// The value's type and bytes in hexadecimal, for a failure message.
std::string Describe(const Value& value);

// Reads the subtree of HKEY_LOCAL_MACHINE\`sub` into `tree`, its keys named from `below`.
// What could not be read is added to `problems`, one line each; false when the top did not open.
bool ReadTree(const std::string& sub, Tree* tree, std::string* problems,
              const std::string& below = "");

// Creates the keys of `tree` below HKEY_LOCAL_MACHINE\`sub` and sets their values; what
// failed, one line each, or nothing.
std::string WriteTree(const std::string& sub, const Tree& tree);

// Removes every subkey of HKEY_LOCAL_MACHINE\`sub` and every value of its own, through the
// UTF-16 calls, which take a path of any length; what failed, one line each, or nothing.
std::string EmptyKey(const std::string& sub);

// What differs between two subtrees, one line each; empty when they are equal.
std::string Differences(const Tree& expected, const Tree& actual);

// --- Shell links ---

// Owner of one COM interface pointer.
template <typename Interface>
class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Interface* operator->() const { return pointer_; }
    void** Receive() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

// Writes a shell link at `linkPath` to `target` (with `arguments`, when given) through the
// shell link object. COM must be initialised on the thread.
HRESULT WriteShortcut(const std::string& linkPath, const std::string& target,
                      const std::string& arguments = std::string());

// --- The picture of a window ---

// The window as on the screen, as rows of 24-bit pixels from the bottom up (the BMP order).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bits;

    int Stride() const { return (width * 3 + 3) & ~3; }
    COLORREF At(int x, int y) const {
        const BYTE* pixel = &bits[static_cast<std::size_t>((height - 1 - y) * Stride() + x * 3)];
        return RGB(pixel[2], pixel[1], pixel[0]);
    }
};

// No bits when the screen could not be read.
Picture CaptureWindow(HWND window);
// The part `place` of the screen, whatever windows lie there (a tooltip over a window, say).
Picture CaptureScreen(const RECT& place);

// Writes the picture as a 24-bit BMP file.
bool SaveBitmap(const Picture& picture, const std::string& path);

}  // namespace driver
