// The floors of `VentrixCmd list`: bare console programs that open the shell key, list its
// subkeys with RegEnumKeyA and print them, one a line, in one write to standard output.
//   BareList            the names alone
//   BareList --details  each name with what list prints of it: the command key's default value,
//                       Icon, and whether LegacyDisable is there, read with bare calls
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// A text value of an open key, empty when it is missing or does not fit.
std::string Value(HKEY key, const char* name) {
    char data[1024];
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    if (key == nullptr ||
        ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS) {
        return std::string();
    }
    data[size] = '\0';
    return data;
}

std::string Details(HKEY shell, const char* name) {
    HKEY entry = nullptr;
    if (::RegOpenKeyExA(shell, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) {
        return "\t\t\tenabled";
    }
    HKEY command = nullptr;
    if (::RegOpenKeyExA(entry, "command", 0, KEY_READ, &command) != ERROR_SUCCESS) {
        command = nullptr;
    }
    std::string line = "\t" + Value(command, "") + "\t" + Value(entry, "Icon");
    Value(entry, "MUIVerb");
    DWORD size = 0;
    bool disabled = ::RegQueryValueExA(entry, "LegacyDisable", nullptr, nullptr, nullptr, &size) ==
                    ERROR_SUCCESS;
    line += disabled ? "\tdisabled" : "\tenabled";
    if (command != nullptr) {
        ::RegCloseKey(command);
    }
    ::RegCloseKey(entry);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const bool details = argc > 1 && std::strcmp(argv[1], "--details") == 0;
    HKEY shell = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Directory\\Background\\shell", 0,
                        KEY_READ, &shell) != ERROR_SUCCESS) {
        return 1;
    }
    std::string lines;
    char name[1024];
    for (DWORD index = 0; ::RegEnumKeyA(shell, index, name, sizeof name) == ERROR_SUCCESS;
         ++index) {
        lines += name;
        if (details) {
            lines += Details(shell, name);
        }
        lines += "\r\n";
    }
    ::RegCloseKey(shell);
    DWORD written = 0;
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), lines.data(),
                       static_cast<DWORD>(lines.size()), &written, nullptr) &&
                   written == lines.size()
               ? 0
               : 1;
}
