// A DLL that a soak run loads into the program it drives, to count the program's GDI objects
// from inside where GetGuiResources does not answer (Wine 8 leaves it unimplemented).
#include <windows.h>

// The GDI objects of this process: GetGuiResources where it answers; otherwise every handle
// number that GetObjectType knows. Wine takes a handle number without its generation as the
// live object of that slot, so each live object counts once. Run as a thread's start: the
// count is the thread's exit code.
extern "C" __attribute__((dllexport)) DWORD WINAPI CountGdiObjects(void*) {
    DWORD count = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (count != 0) {
        return count;
    }
    for (ULONG_PTR number = 1; number < 0x10000; ++number) {
        count += ::GetObjectType(reinterpret_cast<HGDIOBJ>(number)) != 0 ? 1 : 0;
    }
    return count;
}
