// The console seam over kernel32 and shell32.
#include "platform/Console.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {
namespace {

std::wstring ToWide(const std::string& text, UINT codePage) {
    if (text.empty()) {
        return std::wstring();
    }
    auto length = static_cast<int>(text.size());
    int size = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::string FromWide(const wchar_t* wide, int length, UINT codePage) {
    if (length <= 0) {
        return std::string();
    }
    int size = ::WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(codePage, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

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
            FromWide(wide.Get()[i], static_cast<int>(::lstrlenW(wide.Get()[i])), CP_ACP));
    }
    return arguments;
}

bool WriteText(Stream stream, const std::string& text) {
    HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::wstring wide = ToWide(text, CP_ACP);
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        return wide.empty() || ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                               &written, nullptr) != FALSE;
    }
    std::string utf8 = FromWide(wide.data(), static_cast<int>(wide.size()), CP_UTF8);
    DWORD written = 0;
    return utf8.empty() ||
           (::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
            written == utf8.size());
}

}  // namespace platform
