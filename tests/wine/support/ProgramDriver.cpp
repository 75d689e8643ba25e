/*
 * Gives tests the means to drive another process: UTF-8 and UTF-16 conversion, starting and ending
 * a GUI program, running a console program with its output captured, finding its windows and
 * posting drops, clicks and keys to them, reading its message boxes, reading, writing, emptying
 * and comparing registry subtrees, and saving screen pixels or shortcuts. Window helpers take the
 * Program started by Program::Start for its process id, handle and thread. Each text crosses the
 * Win32 boundary through Wide and Narrow. A test reads a tree with ReadTree before and after an
 * action and passes both to Differences, which gives an empty string when they match.
 */
#include "tests/wine/support/ProgramDriver.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

namespace driver {
namespace {

// UTF-8: the test programs' literals (their manifest makes it their ANSI code page too) and the
// system's texts as written in their source.
constexpr UINT kCodePage = CP_UTF8;

// The state EnumWindows carries to MatchTopLevel through its LPARAM; found stays null when no
// window matches.
struct WindowSearch {
    DWORD processId;
    const char* className;  // null: any class
    const char* title;      // null: any title
    HWND found;
};

// Skips windows of other processes and hidden ones, compares the class exactly and
// case-sensitively and the title as whole UTF-8 text, and returns FALSE on the first match, so
// that EnumWindows stops at the first window it gives.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || !::IsWindowVisible(window)) {
        return TRUE;
    }
    if (search->className != nullptr) {
        // A class name longer than 63 characters is cut here, so a search name that long never
        // matches.
        char className[64] = {};
        ::GetClassNameA(window, className, sizeof className);
        if (std::strcmp(className, search->className) != 0) {
            return TRUE;
        }
    }
    if (search->title != nullptr && WindowText(window) != search->title) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace

// Only absolute Unix paths change: "/tmp/a.exe" becomes "Z:\tmp\a.exe". Relative paths and paths
// already in Windows form come back as they were.
std::string WindowsPath(std::string path) {
    if (path.empty() || path[0] != '/') {
        return path;
    }
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "Z:" + path;
}

// Decodes text in codePage to UTF-16 and re-encodes it as UTF-8. The first call measures the size
// and the second fills the buffer; when the input cannot be decoded the size is 0 and the result
// is empty.
std::string Recode(const std::string& text, UINT codePage) {
    int size =
        ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return Narrow(wide);
}

// Two passes as in Recode. The length is passed explicitly, so embedded zeros are kept and no
// terminator is added; empty input gives an empty string.
std::wstring Wide(const std::string& text) {
    int size =
        ::MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

// length counts UTF-16 units. The result holds exactly what those units encode to, with nothing
// added after them.
std::string Narrow(const wchar_t* wide, int length) {
    int size = ::WideCharToMultiByte(kCodePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(kCodePage, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

std::string Narrow(const std::wstring& wide) {
    return Narrow(wide.data(), static_cast<int>(wide.size()));
}

// --- The program's process ---

bool Program::Start(const std::string& exe, const char* folder) {
    // Ending any earlier run first keeps info_ from losing open handles. The command line is only
    // the quoted exe, so the program gets no arguments; it is a std::string copy because
    // CreateProcessA may write into it.
    End();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + exe + "\"";
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder, &startup, &info_)) {
        // Cleared so that End and the accessors see no process.
        info_ = {};
        return false;
    }
    return true;
}

// Does nothing when no process was started, so it can be called repeatedly. A process still
// running is terminated with exitCode and waited for up to timeoutMs before both handles are
// closed.
void Program::End(DWORD timeoutMs, UINT exitCode) {
    if (info_.hProcess == nullptr) {
        return;
    }
    if (Running()) {
        ::TerminateProcess(info_.hProcess, exitCode);
        ::WaitForSingleObject(info_.hProcess, timeoutMs);
    }
    ::CloseHandle(info_.hProcess);
    ::CloseHandle(info_.hThread);
    info_ = {};
}

// --- Console programs ---

Handle& Handle::operator=(Handle&& other) noexcept {
    // Without the self-check, Close would close the handle before Release could take it back.
    if (this != &other) {
        Close();
        handle_ = other.Release();
    }
    return *this;
}

HANDLE Handle::Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
}

// Both null and INVALID_HANDLE_VALUE count as no handle, because CreateFile fails with the second
// and most other calls fail with the first.
void Handle::Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle_);
    }
    handle_ = nullptr;
}

// Quotes each argument so the usual Windows command-line splitting returns it unchanged. An
// argument that is not empty and has no space, tab or quote goes in bare. Example: "my dir\"
// becomes "\"my dir\\\\\"", because its final backslash is doubled before the closing quote. An
// empty argument becomes a pair of quotes.
std::wstring QuoteArguments(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += L' ';
        }
        std::wstring wide = Wide(argument);
        if (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos) {
            line += wide;
            continue;
        }
        line += L'"';
        std::size_t backslashes = 0;
        for (wchar_t c : wide) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes count double before a quote, and the quote itself is escaped.
            line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        // Before the closing quote they count double as well.
        line.append(backslashes * 2, L'\\');
        line += L'"';
    }
    return line;
}

namespace {

// A pipe whose write end the child inherits; the read end stays here.
bool MakePipe(Handle* read, Handle* write) {
    // Both ends are created inheritable, and the read end then loses inheritance. Otherwise the
    // child would hold a read end too, and this side's reads would still end only when every write
    // end closes.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(read->Receive(), write->Receive(), &inherit, 0)) {
        return false;
    }
    return ::SetHandleInformation(read->Get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

// Blocks until ReadFile fails, which a pipe does once all write ends are closed, or returns 0
// bytes, which a file does at its end.
void Drain(HANDLE pipe, std::string* bytes) {
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        bytes->append(chunk, got);
    }
}

}  // namespace

// Standard input comes from NUL, so the child never waits for input. Output goes to a copy of
// outputFile when one is given and to a pipe otherwise; errors always go to a pipe. When setup
// fails, started stays false and startError holds the error.
ConsoleRun RunConsole(const std::string& exe, const std::vector<std::string>& arguments,
                      const char* folder, HANDLE outputFile, DWORD timeoutMs) {
    ConsoleRun run;
    Handle outRead;
    Handle outWrite;
    Handle errRead;
    Handle errWrite;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    Handle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr));
    Handle output;
    if (outputFile != nullptr) {
        HANDLE copy = nullptr;
        // The copy is made inheritable, so the caller's handle need not be. The copy is closed
        // here after the start, and the caller's own handle stays open.
        if (!::DuplicateHandle(::GetCurrentProcess(), outputFile, ::GetCurrentProcess(), &copy, 0,
                               TRUE, DUPLICATE_SAME_ACCESS)) {
            run.startError = ::GetLastError();
            return run;
        }
        output = Handle(copy);
    } else if (!MakePipe(&outRead, &outWrite)) {
        run.startError = ::GetLastError();
        return run;
    }
    if (!MakePipe(&errRead, &errWrite)) {
        run.startError = ::GetLastError();
        return run;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = outputFile != nullptr ? output.Get() : outWrite.Get();
    startup.hStdError = errWrite.Get();
    // The exe is quoted as the first argument, so the child's argv[0] is its path.
    std::wstring commandLine = QuoteArguments(std::vector<std::string>{exe});
    for (const std::string& argument : arguments) {
        commandLine += L" " + QuoteArguments({argument});
    }
    PROCESS_INFORMATION info = {};
    std::wstring application = Wide(exe);
    std::wstring directory = folder != nullptr ? Wide(folder) : std::wstring();
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                          nullptr, folder != nullptr ? directory.c_str() : nullptr, &startup,
                          &info)) {
        run.startError = ::GetLastError();
        return run;
    }
    run.started = true;
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    // Only the child holds the write ends now: the reads below end when it does.
    outWrite.Close();
    errWrite.Close();
    output.Close();
    input.Close();
    // Errors are read on a second thread while output is read here. Reading them one after the
    // other could deadlock: a child that fills the error pipe blocks, while this side still waits
    // for its output to end.
    std::thread errors([&] { Drain(errRead.Get(), &run.err); });
    // With outputFile given there is no output pipe, and only errors are drained.
    if (outRead.Get() != nullptr) {
        Drain(outRead.Get(), &run.out);
    }
    run.ended = ::WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
    if (!run.ended) {
        ::TerminateProcess(process.Get(), 1);
        ::WaitForSingleObject(process.Get(), timeoutMs);
    }
    // The thread writes into run.err and captures locals by reference, so it must be joined before
    // run is returned.
    errors.join();
    ::GetExitCodeProcess(process.Get(), &run.exitCode);
    return run;
}

// Every share mode is granted, so a file that another process holds open can still be read.
// Existing bytes are cleared only once the open succeeds.
bool ReadFileBytes(const std::string& path, std::string* bytes) {
    Handle file(::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes->clear();
    Drain(file.Get(), bytes);
    return true;
}

// Returns bare file names from the Windows folder's Temp that match the pattern. When that folder
// cannot be found, a single marker name comes back, so a caller expecting none sees a failure.
std::vector<std::string> PrivateFolders() {
    wchar_t windows[MAX_PATH] = {};
    UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    std::vector<std::string> names;
    // A return of MAX_PATH or more is the size needed, which means the buffer was too small.
    if (length == 0 || length >= MAX_PATH) {
        names.push_back("<no Windows folder>");
        return names;
    }
    std::wstring pattern = std::wstring(windows, length) + L"\\Temp\\Ventrix-*";
    WIN32_FIND_DATAW found = {};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        names.push_back(Narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// --- Windows of another process ---

std::string WindowText(HWND window) {
    // Keeps at most 511 characters; a failure (length 0) gives an empty string.
    wchar_t text[512] = {};
    int length = ::GetWindowTextW(window, text, 512);
    return Narrow(text, length > 0 ? length : 0);
}

HWND FindTopLevel(DWORD processId, const char* className, const char* title) {
    WindowSearch search = {processId, className, title, nullptr};
    ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Each wait on program.Wait doubles as the pause between polls, and any result other than
// WAIT_TIMEOUT ends the loop. The unsigned tick subtraction stays right across the counter's wrap.
HWND WaitForTopLevel(const Program& program, const char* className, const char* title,
                     DWORD timeoutMs, DWORD pollMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        HWND found = FindTopLevel(program.Id(), className, title);
        if (found != nullptr || ::GetTickCount() - start >= timeoutMs ||
            program.Wait(pollMs) != WAIT_TIMEOUT) {
            return found;
        }
    }
}

// WM_NULL does nothing itself, so a successful send only shows that the window's thread reached
// its message loop and answered. The result is false on timeout or when the send fails.
bool AwaitMessageLoop(HWND window, DWORD timeoutMs, UINT flags) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, flags, timeoutMs, &ignored) != 0;
}

// Lays out a DROPFILES block in the program's memory and posts its address as the HDROP. For one
// ANSI name "C:\a" the block is the header, then "C:\a\0", then one more "\0". The block stays
// allocated after the post; *block receives it so the caller can free it once the window is done
// with it.
std::string DropFiles(const Program& program, HWND window, const std::vector<std::string>& names,
                      bool wide, void** block) {
    std::vector<char> bytes(sizeof(DROPFILES));
    auto append = [&](const void* data, std::size_t size) {
        const char* first = static_cast<const char*>(data);
        bytes.insert(bytes.end(), first, first + size);
    };
    const std::size_t zeroSize = wide ? sizeof(wchar_t) : 1;
    for (const std::string& name : names) {
        if (wide) {
            std::wstring text = Wide(name);
            append(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        } else {
            append(name.c_str(), name.size() + 1);
        }
    }
    // This extra zero after the last name's own zero ends the list.
    bytes.insert(bytes.end(), zeroSize, '\0');
    DROPFILES header = {};
    header.pFiles = sizeof header;
    header.fWide = wide ? TRUE : FALSE;
    // The header is copied over the bytes reserved at the front. pFiles points just past it, and
    // pt and fNC stay zero.
    std::memcpy(bytes.data(), &header, sizeof header);
    void* remote = ::VirtualAllocEx(program.Handle(), nullptr, bytes.size(),
                                    MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr) {
        return "VirtualAllocEx: error " + std::to_string(::GetLastError());
    }
    SIZE_T written = 0;
    if (!::WriteProcessMemory(program.Handle(), remote, bytes.data(), bytes.size(), &written) ||
        written != bytes.size()) {
        ::VirtualFreeEx(program.Handle(), remote, 0, MEM_RELEASE);
        return "WriteProcessMemory: error " + std::to_string(::GetLastError());
    }
    // When the post fails, nothing will read the block, so it is freed here.
    if (!::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0)) {
        ::VirtualFreeEx(program.Handle(), remote, 0, MEM_RELEASE);
        return "PostMessageA: error " + std::to_string(::GetLastError());
    }
    if (block != nullptr) {
        *block = remote;
    }
    return {};
}

// Attaching the two input queues makes both threads share one keyboard state. Setting VK_CONTROL's
// down bit (0x80) here then makes the program see Ctrl held until the destructor clears it. When
// the attach fails, neither side changes anything.
CtrlHeld::CtrlHeld(const Program& program)
    : self_(::GetCurrentThreadId()),
      other_(program.ThreadId()),
      attached_(::AttachThreadInput(self_, other_, TRUE) != FALSE) {
    if (attached_) {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
    }
}

CtrlHeld::~CtrlHeld() {
    if (attached_) {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
        ::AttachThreadInput(self_, other_, FALSE);
    }
}

// Posts BM_CLICK to the dialog's button and reports true only once WaitUntil sees the dialog
// window gone.
bool Press(const Box& box, int button) {
    HWND pressed = ::GetDlgItem(box.dialog, button);
    if (pressed == nullptr) {
        return false;
    }
    ::PostMessageA(pressed, BM_CLICK, 0, 0);
    return WaitUntil([&] { return !::IsWindow(box.dialog); });
}

// Returns at once, without waiting for the click to be handled.
void Click(HWND parent, int id) {
    ::PostMessageA(::GetDlgItem(parent, id), BM_CLICK, 0, 0);
}

// The buffer is one unit longer than the reported length to hold the zero. Marker texts stand in
// for an index out of range or a failed copy.
std::string ListItemText(HWND list, int index) {
    LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) {
        return "<no item>";
    }
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(wide.data()));
    if (copied == LB_ERR) {
        return "<no text>";
    }
    return Narrow(wide.data(), static_cast<int>(copied));
}

// An LB_ERR count (-1) leaves the loop unrun and the list empty.
std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        texts.push_back(ListItemText(list, i));
    }
    return texts;
}

// --- Message boxes ---

std::string BoxText(HWND dialog) {
    // Reads the message text from the box's static control, up to 2047 characters.
    wchar_t text[2048] = {};
    UINT length = ::GetDlgItemTextW(dialog, kMessageTextId, text, 2048);
    return Narrow(text, static_cast<int>(length));
}

// Finds the program's first visible window of the message-box class, then polls its text 40 times
// with 50 ms between, about 2 s. A box whose text stays empty is returned with empty text.
Box AwaitBox(const Program& program, DWORD timeoutMs, DWORD pollMs) {
    Box box;
    box.dialog = WaitForTopLevel(program, kMessageBoxClass, nullptr, timeoutMs, pollMs);
    if (box.dialog == nullptr) {
        return box;
    }
    // Its text may still be on its way in.
    for (int i = 0; i < 40 && box.text.empty(); ++i) {
        box.text = BoxText(box.dialog);
        if (box.text.empty()) {
            ::Sleep(50);
        }
    }
    box.caption = WindowText(box.dialog);
    return box;
}

// --- The registry ---

void Key::Close() {
    if (key_ != nullptr) {
        ::RegCloseKey(key_);
        key_ = nullptr;
    }
}

// Any key held before is closed first. On failure key_ is reset, so Get and Close see no key.
LONG Key::Open(const std::string& sub, REGSAM access, HKEY root) {
    Close();
    LONG status = ::RegOpenKeyExW(root, Wide(sub).c_str(), 0, access, &key_);
    if (status != ERROR_SUCCESS) {
        key_ = nullptr;
    }
    return status;
}

LONG Key::Create(const std::string& sub, HKEY root) {
    Close();
    LONG status = ::RegCreateKeyExW(root, Wide(sub).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key_, nullptr);
    if (status != ERROR_SUCCESS) {
        key_ = nullptr;
    }
    return status;
}

bool KeyExists(const std::string& sub, HKEY root) {
    Key key;
    return key.Open(sub, KEY_READ, root) == ERROR_SUCCESS;
}

// Enumerates by index until the first error. ERROR_NO_MORE_ITEMS is the normal end and is written
// to *end. When the key cannot be opened, the result is empty and *end is left untouched.
std::vector<std::string> Subkeys(const std::string& sub, HKEY root, LONG* end) {
    std::vector<std::string> names;
    Key key;
    if (key.Open(sub, KEY_READ, root) != ERROR_SUCCESS) {
        return names;
    }
    // Room for the longest name Wine takes (256 UTF-16 characters) and its zero.
    wchar_t name[258];
    for (DWORD index = 0;; ++index) {
        DWORD size = 258;
        LONG status =
            ::RegEnumKeyExW(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) {
            if (end != nullptr) {
                *end = status;
            }
            return names;
        }
        names.push_back(Narrow(name, static_cast<int>(size)));
    }
}

// The size counts the terminating zero, so the stored value ends with it.
LONG SetText(const Key& key, const char* name, const std::string& text) {
    return ::RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
}

// --- Registry subtrees ---

Value Text(const std::string& text, DWORD type) {
    // The data keeps the terminating zero, matching the bytes ReadTree reads back from a value
    // stored with its zero.
    return {type, std::string(text.c_str(), text.size() + 1)};
}

// The DWORD's bytes are taken in this machine's order, which is the layout REG_DWORD uses here.
Value Dword(DWORD number) {
    return {REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)};
}

// Dword(1) reads "type 4, 4 bytes: 01 00 00 00".
std::string Describe(const Value& value) {
    std::ostringstream out;
    out << "type " << value.type << ", " << value.data.size() << " bytes:";
    for (unsigned char c : value.data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", c);
        out << hex;
    }
    return out.str();
}

// Recurses through the key and fills tree under paths relative to the root: "" for the root,
// "a\\b" below it. Each key gets an entry even when it has no values, so Differences also sees
// empty keys. It returns false only when this key cannot be opened; a subkey that fails just adds
// a line to problems.
bool ReadTree(const std::string& sub, Tree* tree, std::string* problems, const std::string& below) {
    Key key;
    LONG opened = key.Open(sub);
    if (opened != ERROR_SUCCESS) {
        *problems += sub + ": opening gave " + std::to_string(opened) + "\n";
        return false;
    }
    Values& values = (*tree)[below];
    // A value larger than this 64 KB buffer makes RegEnumValueA fail. The failure is recorded and
    // stops this key's values.
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        auto dataSize = static_cast<DWORD>(data.size());
        LONG result = ::RegEnumValueA(key.Get(), index, name, &nameSize, nullptr, &type,
                                      data.data(), &dataSize);
        if (result != ERROR_SUCCESS) {
            if (result != ERROR_NO_MORE_ITEMS) {
                *problems += sub + ": value " + std::to_string(index) + " gave " +
                             std::to_string(result) + "\n";
            }
            break;
        }
        values[std::string(name, nameSize)] = {
            type, std::string(reinterpret_cast<const char*>(data.data()), dataSize)};
    }
    // Starts at the normal end, so a key that vanishes before Subkeys opens it goes unreported.
    LONG end = ERROR_NO_MORE_ITEMS;
    for (const std::string& name : Subkeys(sub, HKEY_LOCAL_MACHINE, &end)) {
        ReadTree(sub + "\\" + name, tree, problems, below.empty() ? name : below + "\\" + name);
    }
    if (end != ERROR_NO_MORE_ITEMS) {
        *problems += sub + ": listing its subkeys ended with " + std::to_string(end) + "\n";
    }
    return true;
}

// Creates each key of tree under sub and sets its values, going on past failures and collecting
// them. Keys and values absent from tree are left in place, so an exact restore needs EmptyKey
// first.
std::string WriteTree(const std::string& sub, const Tree& tree) {
    std::string problems;
    for (const auto& [below, values] : tree) {
        std::string path = below.empty() ? sub : sub + "\\" + below;
        Key key;
        LONG created = key.Create(path);
        if (created != ERROR_SUCCESS) {
            problems += path + ": creating gave " + std::to_string(created) + "\n";
            continue;
        }
        for (const auto& [name, value] : values) {
            LONG set = ::RegSetValueExA(key.Get(), name.c_str(), 0, value.type,
                                        reinterpret_cast<const BYTE*>(value.data.data()),
                                        static_cast<DWORD>(value.data.size()));
            if (set != ERROR_SUCCESS) {
                problems +=
                    path + " value " + name + ": setting gave " + std::to_string(set) + "\n";
            }
        }
    }
    return problems;
}

// Deletes every subkey tree and then every value of sub, leaving sub itself in place and empty.
std::string EmptyKey(const std::string& sub) {
    std::string problems;
    for (const std::string& name : Subkeys(sub)) {
        LONG deleted = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(sub + "\\" + name).c_str());
        if (deleted != ERROR_SUCCESS) {
            problems += sub + "\\" + name + ": deleting gave " + std::to_string(deleted) + "\n";
        }
    }
    Key key;
    if (key.Open(sub, KEY_ALL_ACCESS) != ERROR_SUCCESS) {
        return problems;
    }
    // Each deletion moves the values after it up by one: the first is deleted until none is left.
    wchar_t name[16384];
    // The loop stops when index 0 no longer enumerates. A failed delete returns at once, since the
    // same value would otherwise be retried forever.
    for (;;) {
        DWORD size = 16384;
        if (::RegEnumValueW(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return problems;
        }
        LONG deleted = ::RegDeleteValueW(key.Get(), name);
        if (deleted != ERROR_SUCCESS) {
            return problems + sub + " value " + Narrow(name, static_cast<int>(size)) +
                   ": deleting gave " + std::to_string(deleted) + "\n";
        }
    }
}

// Lists missing and extra keys, and values that are missing, different or extra within keys
// present in both trees; the result is empty when the trees match.
std::string Differences(const Tree& expected, const Tree& actual) {
    std::ostringstream out;
    for (const auto& [below, values] : expected) {
        auto found = actual.find(below);
        if (found == actual.end()) {
            out << "missing key [" << below << "]\n";
            continue;
        }
        for (const auto& [name, value] : values) {
            auto other = found->second.find(name);
            if (other == found->second.end()) {
                out << "[" << below << "] missing value \"" << name << "\"\n";
            } else if (!(other->second == value)) {
                out << "[" << below << "] \"" << name << "\" is " << Describe(other->second)
                    << "; expected " << Describe(value) << "\n";
            }
        }
        for (const auto& [name, value] : found->second) {
            if (values.count(name) == 0) {
                out << "[" << below << "] extra value \"" << name << "\" " << Describe(value)
                    << "\n";
            }
        }
    }
    for (const auto& [below, values] : actual) {
        if (expected.count(below) == 0) {
            out << "extra key [" << below << "]\n";
        }
    }
    return out.str();
}

// --- The picture of a window ---

Picture CaptureWindow(HWND window) {
    RECT place;
    ::GetWindowRect(window, &place);
    return CaptureScreen(place);
}

// Copies the screen rectangle into a compatible bitmap and reads it back as 24-bit rows. A
// positive height makes the rows run bottom-up. The bitmap is deselected before GetDIBits because
// a bitmap still selected into a DC must not be passed to it. When fewer rows come back, bits is
// cleared to mark the failure.
Picture CaptureScreen(const RECT& place) {
    Picture picture;
    picture.width = place.right - place.left;
    picture.height = place.bottom - place.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, picture.width, picture.height);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, picture.width, picture.height, screen, place.left, place.top,
             SRCCOPY | CAPTUREBLT);
    ::SelectObject(memory, previous);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    picture.bits.resize(static_cast<std::size_t>(picture.Stride() * picture.height));
    int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height),
                           picture.bits.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (rows != picture.height) {
        picture.bits.clear();
    }
    return picture;
}

// Writes the 14-byte file header, the 40-byte info header, then the pixel rows as captured, so
// bfOffBits is 54.
bool SaveBitmap(const Picture& picture, const std::string& path) {
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(picture.bits.size());
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written =
        std::fwrite(&header, sizeof header, 1, file) == 1 &&
        std::fwrite(&info, sizeof info, 1, file) == 1 &&
        std::fwrite(picture.bits.data(), 1, picture.bits.size(), file) == picture.bits.size();
    return std::fclose(file) == 0 && written;
}

// COM must already be initialized on the calling thread for CoCreateInstance to succeed. The
// result is the first failure among creating the link, asking for IPersistFile and saving it.
HRESULT WriteShortcut(const std::string& linkPath, const std::string& target,
                      const std::string& arguments) {
    Com<IShellLinkW> link;
    HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkW, link.Receive());
    if (FAILED(result)) {
        return result;
    }
    link->SetPath(Wide(target).c_str());
    if (!arguments.empty()) {
        link->SetArguments(Wide(arguments).c_str());
    }
    Com<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.Receive());
    return FAILED(result) ? result : file->Save(Wide(linkPath).c_str(), TRUE);
}

}  // namespace driver
