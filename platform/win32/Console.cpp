// The console seam over kernel32 and shell32.
#include "platform/Console.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/Wide.h"

namespace platform {
namespace {

// Owner of the array CommandLineToArgvW hands out.
class ArgumentArray {
  public:
    explicit ArgumentArray(LPWSTR* arguments) : arguments_(arguments) {}
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;
    ~ArgumentArray() {
        if (arguments_ != nullptr) {
            ::LocalFree(arguments_);
        }
    }
    LPWSTR* Get() const { return arguments_; }

  private:
    LPWSTR* arguments_;
};

}  // namespace

std::vector<CommandLineArgument> GetCommandLineArguments() {
    int count = 0;
    ArgumentArray wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<CommandLineArgument> arguments;
    // UTF-8 takes neither the flag nor the default-character question (both give 87); there every
    // character converts, and only a lone surrogate would not come back as it was.
    bool utf8 = ::GetACP() == CP_UTF8;
    for (int i = 0; wide.Get() != nullptr && i < count; ++i) {
        const wchar_t* argument = wide.Get()[i];
        auto length = static_cast<int>(::lstrlenW(argument));
        CommandLineArgument converted;
        if (length > 0) {
            DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
            BOOL usedDefault = FALSE;
            BOOL* askDefault = utf8 ? nullptr : &usedDefault;
            int size = ::WideCharToMultiByte(CP_ACP, flags, argument, length, nullptr, 0, nullptr,
                                             askDefault);
            converted.text.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
            ::WideCharToMultiByte(CP_ACP, flags, argument, length, converted.text.data(), size,
                                  nullptr, askDefault);
            win32::WideText back = win32::ToWide(converted.text, CP_ACP);
            converted.exact = usedDefault == FALSE && size > 0 &&
                              back == win32::WideText(argument, argument + length);
        }
        arguments.push_back(std::move(converted));
    }
    return arguments;
}

bool WriteText(Stream stream, const std::string& text) {
    HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    win32::WideText wide = win32::ToWide(text, CP_ACP);
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        // In pieces: a console of Windows 7 refuses one write of more than about 64 KB
        // (ERROR_NOT_ENOUGH_MEMORY). A piece never ends between the two halves of a pair.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t count = wide.size() - at < kPiece ? wide.size() - at : kPiece;
            if (at + count < wide.size() && wide[at + count - 1] >= 0xD800 &&
                wide[at + count - 1] <= 0xDBFF) {
                --count;
            }
            DWORD written = 0;
            if (!::WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(count), &written,
                                 nullptr) ||
                written == 0) {
                return false;
            }
            at += written;
        }
        return true;
    }
    std::string utf8 = win32::FromWide(wide.data(), static_cast<int>(wide.size()), CP_UTF8);
    DWORD written = 0;
    return utf8.empty() ||
           (::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
            written == utf8.size());
}

}  // namespace platform
