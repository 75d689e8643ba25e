// What tests can set and read of the host stand-ins of windows, message boxes, the message
// loop and the process.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Console.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace platform::host {

// Resets the registry (ResetRegistry) and every stand-in below to a fresh process: an
// elevated token on Windows 6.1, a 1280 x 1024 screen, the program at
// C:\Tools\Ventrix.exe, no windows, no recorded calls.
void ResetPlatform();

// ---- Windows

struct WindowInfo {
    std::string className;  // "VentrixForm", "BUTTON", "STATIC", "LISTBOX", "EDIT"
    std::string text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int left = 0;  // top-level windows: screen coordinates; controls: the form's client area
    int top = 0;
    int width = 0;
    int height = 0;
    int id = 0;
    WindowHandle parent = nullptr;
    WindowHandle owner = nullptr;
    bool visible = false;
    bool enabled = true;
    bool acceptsFiles = false;
    bool defaultGuiFont = false;
    std::uint32_t textColour = 0;
    WindowProc procedure = nullptr;
    bool redraw = true;     // WM_SETREDRAW
    int redrawnAdds = 0;    // list items added while redrawing was on
    int invalidations = 0;  // InvalidateWindow calls
};

// Live top-level windows, in creation order.
std::vector<WindowHandle> TopLevelWindows();
std::optional<WindowInfo> Describe(WindowHandle window);
// A list box's items: text and item value.
std::vector<std::pair<std::string, LParam>> ListItems(WindowHandle list);
// The list box item height the platform starts with.
constexpr int kDefaultItemHeight = 13;
void SetScreenSize(int width, int height);

// What the platform delivers when the user acts on a form's control: a click on a button, a
// double-click on a label or list, a right-button release over a list, the Esc key, the
// close box. Each goes to the window's current procedure, as on Windows.
void Click(WindowHandle form, int controlId);
void DoubleClick(WindowHandle form, int controlId);
void RightButtonUp(WindowHandle form, int controlId);
void PressEscape(WindowHandle form);
void PressCloseBox(WindowHandle form);

// The message loop runs `step` whenever no message is waiting, as if the user acted then; a
// loop with nothing left to run ends with kLoopStarved instead of waiting for ever.
void SetUserSteps(std::vector<std::function<void()>> steps);
constexpr int kLoopStarved = -9999;
void PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam);

struct MessageBoxCall {
    WindowHandle owner;
    std::string text;
    std::string caption;
    std::uint32_t flags;
};
std::vector<MessageBoxCall> MessageBoxes();
// The answers the next message boxes give, first first; IDOK once they run out.
void AnswerMessageBoxes(std::vector<int> answers);
// What a message box does while it is up (a handler of the test).
void SetMessageBoxHook(std::function<void(const MessageBoxCall&)> hook);

// ---- Keys, drawing and tooltips

// A key pressed as the user presses it: the form gets kWmFormKey with the control that has the
// focus; what the form leaves alone does nothing more here. A click, a double-click or a
// selection gives its control the focus; FocusControl does so alone.
void FocusControl(WindowHandle form, int controlId);
void PressKey(WindowHandle form, WParam key, bool ctrl = false);

// A list box painted as the system paints it when it shows: kWmDrawItem for each item, in
// order, to its form. DrawnItems tells what each item was drawn with at the last paint.
struct DrawnItem {
    std::string text;
    std::uint32_t textColour = 0;  // 0x00BBGGRR
    std::uint32_t background = 0;
    bool selected = false;
};
void PaintList(WindowHandle form, int controlId);
std::vector<DrawnItem> DrawnItems(WindowHandle form, int controlId);
// The system colours the stand-in answers GetSysColor with.
constexpr std::uint32_t kHighlightColour = 0xD77800;
constexpr std::uint32_t kHighlightTextColour = 0xFFFFFF;
constexpr std::uint32_t kGrayTextColour = 0x6D6D6D;

// The mouse resting over the item `index` of a list box: the text its tooltip shows, or
// nothing when the list has no tooltip or the form gives no text.
std::optional<std::string> HoverItem(WindowHandle form, int controlId, int index);

// ChangeWindowMessageFilter calls, and whether the function exists.
std::vector<std::pair<MessageId, std::uint32_t>> MessageFilterCalls();
void SetMessageFilterAvailable(bool available);

// ---- Which process it is

// A 64-bit process on 64-bit Windows (the start), or a 32-bit process on 64-bit Windows
// (WOW64). The latter sees what Windows shows a 32-bit process: the registry's 32-bit view,
// where keys the platform redirects lie below WOW6432Node unless KEY_WOW64_64KEY asks for the
// 64-bit view; System32 redirected to SysWOW64 (Sysnative reaching the real one); and the
// program-folder variables of a 32-bit process (%ProgramFiles% is "C:\Program Files (x86)",
// %ProgramW6432% "C:\Program Files"). ResetPlatform leaves it as it is.
enum class ProcessKind { Native64, Wow64 };
void SetProcessKind(ProcessKind kind);
ProcessKind CurrentProcessKind();

// ---- The process

// The process's ANSI code page, as the manifest and the system decide it: 936 (the start) or
// 65001 (UTF-8). Every 8-bit function of the stand-ins converts, measures and folds in it.
// ResetPlatform leaves it as it is.
void SetCodePage(std::uint32_t codePage);

void SetModuleFileName(const std::string& path);
void SetCommandLine(const std::string& commandLine);
std::string CurrentDirectory();
void SetVersion(std::uint32_t version);

struct TokenAnswer {
    bool opens = true;
    std::uint32_t elevation = 1;
    std::uint32_t returnedLength = 4;
};
void SetToken(TokenAnswer answer);
// Process, thread and token handles open.
std::size_t OpenProcessHandleCount();

// ---- The console of the command-line program

// The arguments GetCommandLineArguments answers, the program's name first, in UTF-8 as the
// wide command line would hold them.
void SetCommandLineArguments(const std::vector<std::string>& arguments);
// Whether a stream is a console (written as UTF-16 text) or a file or pipe (UTF-8 bytes); both
// are files to begin with.
void SetConsole(Stream stream, bool console);
// Everything written to the stream, in UTF-8 whichever way it went.
std::string WrittenText(Stream stream);
// Whether anything went to the stream as a console.
bool WroteToConsole(Stream stream);
// Makes every write to the stream fail (a full disk, a closed pipe, a console that refuses).
void SetWriteFails(Stream stream, bool fails);

// ---- Files and started processes

// Writes a file, stamped with the clock's time, or removes it, as another process would: false,
// with nothing changed, while the program holds the file open (OpenFileDenyingChanges,
// OpenFileForWriting). A write goes where the name leads: through a reparse point to its
// target, and into the one file that all of its hard links name. A removal takes the name
// alone. Folders need not be made first.
bool WriteFile(const std::string& path, const std::string& bytes);
bool RemoveFile(const std::string& path);
// What another process reads at the path (a reparse point followed).
std::optional<std::string> FileBytes(const std::string& path);
// A second name for an existing file (CreateHardLinkA): both names then show one content.
bool AddHardLink(const std::string& link, const std::string& existing);
// A symbolic link or junction at `link`, leading to `target`: opens and writes through it
// reach the target unless they ask for the reparse point itself.
bool AddReparsePoint(const std::string& link, const std::string& target);
// A name whose opens each read other bytes, as a named pipe or a file on a server may
// answer: the first open reads the first of `servings`, the next the second, and so on, the
// last again once they have run out.
void ServeFile(const std::string& path, std::vector<std::string> servings);
// The security a folder was made with (CreateDirectoryA's text form; empty for the inherited
// one), or nothing when there is no such folder.
std::optional<std::string> FolderSecurity(const std::string& path);
// The folders and file names below `folder`, at any depth.
std::vector<std::string> PathsBelow(const std::string& folder);
// What GetCurrentProcessId answers (4242 after a reset).
void SetProcessId(std::uint32_t id);
// The most bytes the program handed to one file write since the reset.
std::size_t LargestFileWrite();
// Moves the clock of GetSystemTimeAsFileTime and of file stamps on (100 ns ticks).
void AdvanceClock(std::uint64_t ticks);
// What GetSystemWindowsDirectoryA answers.
void SetWindowsDirectory(const std::string& directory);
// Files are kept by their real paths, as a 64-bit process sees them: WriteFile, RemoveFile,
// FileBytes and AddVersionInfo (and the processes a test runs) name them so. The program's own
// file calls reach them as Windows lets the process reach them: as a 32-bit process on 64-bit
// Windows, a path in the Windows folder's System32 reaches its SysWOW64 and one in Sysnative
// the real System32 (a 64-bit process has no Sysnative); a path of MAX_PATH UTF-16 characters or
// more reaches nothing through the 8-bit calls.

// Sets one of the process's environment variables, or removes it when `value` is empty (32-bit
// Windows has no ProgramW6432). The others have the values Windows gives the process:
// ProgramFiles and CommonProgramFiles those of the "(x86)" folders in a 32-bit process on
// 64-bit Windows and the real ones otherwise, ProgramW6432, CommonProgramW6432 and the (x86)
// forms always, SystemRoot and windir the Windows folder. ResetPlatform forgets what was set.
void SetEnvironmentVariable(const std::string& name, std::optional<std::string> value);

struct ProcessCall {
    std::string application;
    std::string commandLine;
};
std::vector<ProcessCall> StartedProcesses();
// What a started process does, run before CreateProcessA returns (it has ended when waited
// for); its answer false means it could not be started. Without a runner nothing starts.
void SetProcessRunner(std::function<bool(const ProcessCall&)> runner);

struct ShellExecuteCall {
    std::uint32_t mask;
    std::string verb;
    std::string file;
    std::optional<std::string> parameters;
    std::optional<std::string> directory;
    int show;
};
std::vector<ShellExecuteCall> ShellExecutes();
void SetShellExecuteResult(bool succeeds);

int OleInitializeCount();
int OleUninitializeCount();

// Runs `program` as the process would run: an ExitProcess inside it ends the run. Returns the
// exit code, from ExitProcess or from `program`'s return.
struct ProcessEnd {
    int exitCode;
    bool byExitProcess;
};
ProcessEnd RunProcess(const std::function<int()>& program);

}  // namespace platform::host

namespace platform::host {

// ---- Controls the user types into or picks from

// Sets an edit box's text as typing would.
void TypeText(WindowHandle form, int controlId, const std::string& text);
// Selects a list item as a click would, and the list reports the change.
void SelectItem(WindowHandle form, int controlId, int index);
// Whether a radio button or check box is checked.
bool IsChecked(WindowHandle form, int controlId);
// True when a modal form was still open after the user steps ran out (it was closed then).
bool ModalStarved();

// ---- Files, drops, shortcuts and the open-file dialog

// A drop of these names, as WM_DROPFILES would bring it; DragFinish releases it.
DropHandle MakeDrop(const std::vector<std::string>& names);
std::size_t OpenDropCount();

// Shortcut files and their targets as the link stores them (an empty target: a link to no
// file-system object). A target with environment references ("%ProgramFiles%\App\app.exe", as
// a link into "C:\Program Files" keeps it) is given by GetPath expanded with this process's
// values, in a 32-bit process "C:\Program Files (x86)\App\app.exe"; SLGP_RAWPATH gives it as
// stored.
void AddShortcut(const std::string& path, const std::string& target);
void SetShellLinkAvailable(bool available);
std::size_t OpenShellLinkCount();

// What the next open-file dialogs answer: a path, or nothing for Cancel.
void AnswerOpenFileDialogs(std::vector<std::optional<std::string>> answers);
// What the open-file dialog does while it is up (a handler of the test).
void SetOpenFileDialogHook(std::function<void()> hook);
struct OpenFileCall {
    std::string filter;  // with its zero separators, up to the closing empty text
    std::string initialFile;
    std::uint32_t filterIndex;
    std::uint32_t flags;
    std::uint32_t fileSize;
};
std::vector<OpenFileCall> OpenFileDialogs();

// A file's version information, as the block GetFileVersionInfoA would give.
void AddVersionInfo(const std::string& path, const std::string& block);
// Builds a version information block in the platform's layout: a string table per name
// (such as "080404b0") with its texts, and the translation table when `translations` is not
// empty (each entry: language id, code page).
struct StringTable {
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts;  // key, text (code page 936)
};
std::string BuildVersionBlock(
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& translations,
    const std::vector<StringTable>& tables);

// ---- Privileges

struct PrivilegeCall {
    bool tokenOpen;
    std::uint32_t lowPart;
    std::int32_t highPart;
    std::uint32_t attributes;
};
std::vector<PrivilegeCall> PrivilegeAdjustments();
void SetWindowsNt(bool nt);

}  // namespace platform::host
