// The floor of `VentrixCmd list`: a bare console program that opens the shell key, lists its
// subkeys with RegEnumKeyA and prints the names, one a line, in one write to standard output.
#include <windows.h>

#include <string>

int main() {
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
