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

std::vector<std::string> GetCommandLineArguments() {
    int count = 0;
    ArgumentArray wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 0; wide.Get() != nullptr && i < count; ++i) {
        arguments.push_back(
            win32::FromWide(wide.Get()[i], static_cast<int>(::lstrlenW(wide.Get()[i])), CP_ACP));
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
        DWORD written = 0;
        return wide.empty() || ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                               &written, nullptr) != FALSE;
    }
    std::string utf8 = win32::FromWide(wide.data(), static_cast<int>(wide.size()), CP_UTF8);
    DWORD written = 0;
    return utf8.empty() ||
           (::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
            written == utf8.size());
}

}  // namespace platform
