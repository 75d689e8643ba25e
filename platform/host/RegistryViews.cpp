/*
 * Maps a registry key's path below one of the roots to the path that a caller of the 32-bit view
 * reaches. PathIn32BitView switches on the root and finds where a classes key's subkeys begin. It
 * passes that position to InClasses, which puts WOW6432Node in only before the five listed class
 * names. Under HKLM\SOFTWARE, any key that no entry of SharedSoftwareKeys matches gets WOW6432Node
 * put in right after SOFTWARE. Every name comparison goes through EqualNoCase, and both tables are
 * function-local statics built on first use.
 */
#include "platform/host/RegistryViews.h"

#include <cstddef>

#include "platform/host/CodePage.h"

namespace platform::host {
namespace {

// Also tested at names[1] under HKLM\SOFTWARE, so a path that already names WOW6432Node comes back
// unchanged and never gets a second one.
const std::u16string kWow6432Node = u"WOW6432Node";

// The subkeys of a classes key (HKLM\SOFTWARE\Classes, HKCU\Software\Classes,
// HKEY_CLASSES_ROOT) that each view keeps apart; the rest of the classes is shared.
const std::vector<std::u16string>& RedirectedClasses() {
    static const std::vector<std::u16string> names{u"CLSID", u"DirectShow", u"Interface",
                                                   u"Media Type", u"MediaFoundation"};
    return names;
}

// The keys below HKLM\SOFTWARE (itself redirected) that both views share, each with every key
// below it. Classes is handled apart.
const std::vector<std::vector<std::u16string>>& SharedSoftwareKeys() {
    // Each entry holds the names that follow SOFTWARE, and it matches as a prefix, so
    // SOFTWARE\Microsoft\OLE\Foo is shared as well as SOFTWARE\Microsoft\OLE.
    static const std::vector<std::vector<std::u16string>> keys{
        {u"Clients"},
        {u"Microsoft", u"COM3"},
        {u"Microsoft", u"Cryptography", u"Calais", u"Current"},
        {u"Microsoft", u"Cryptography", u"Calais", u"Readers"},
        {u"Microsoft", u"Cryptography", u"Services"},
        {u"Microsoft", u"CTF", u"SystemShared"},
        {u"Microsoft", u"CTF", u"TIP"},
        {u"Microsoft", u"DFS"},
        {u"Microsoft", u"Driver Signing"},
        {u"Microsoft", u"EnterpriseCertificates"},
        {u"Microsoft", u"EventSystem"},
        {u"Microsoft", u"MSMQ"},
        {u"Microsoft", u"Non-Driver Signing"},
        {u"Microsoft", u"Notepad", u"DefaultFonts"},
        {u"Microsoft", u"OLE"},
        {u"Microsoft", u"RAS"},
        {u"Microsoft", u"RPC"},
        {u"Microsoft", u"SOFTWARE", u"Microsoft", u"Shared Tools", u"MSInfo"},
        {u"Microsoft", u"SystemCertificates"},
        {u"Microsoft", u"TermServLicensing"},
        {u"Microsoft", u"Transaction Server"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"App Management"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Control Panel", u"Cursors", u"Schemes"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"AutoplayHandlers"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"DriveIcons"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"KindMap"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Group Policy"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Policies"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"PreviewHandlers"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Setup"},
        {u"Microsoft", u"Windows", u"CurrentVersion", u"Telephony", u"Locations"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Console"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontDpi"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontLink"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontMapper"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Fonts"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontSubstitutes"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Gre_Initialize"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Image File Execution Options"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Language Pack"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"NetworkCards"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Perflib"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Ports"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Print"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"ProfileList"},
        {u"Microsoft", u"Windows NT", u"CurrentVersion", u"Time Zones"},
        {u"Policies"},
        {u"RegisteredApplications"},
    };
    return keys;
}

// An index past the end gives false, so callers can test a position without checking the path's
// size first.
bool Is(const std::vector<std::u16string>& names, std::size_t at, const std::u16string& name) {
    return at < names.size() && EqualNoCase(names[at], name);
}

// Only the element at `at` is compared, so HKCR\CLSID\X is redirected while HKCR\Foo\CLSID is not.
bool IsRedirectedClass(const std::vector<std::u16string>& names, std::size_t at) {
    for (const std::u16string& name : RedirectedClasses()) {
        if (Is(names, at, name)) {
            return true;
        }
    }
    return false;
}

// `names` with WOW6432Node put in before the name at `at`.
std::vector<std::u16string> InsertedAt(const std::vector<std::u16string>& names, std::size_t at) {
    // Example: {SOFTWARE, Foo} at 1 gives {SOFTWARE, WOW6432Node, Foo}; with at equal to the size,
    // as for {SOFTWARE} at 1, the node is appended at the end.
    std::vector<std::u16string> path(names.begin(), names.begin() + static_cast<long>(at));
    path.push_back(kWow6432Node);
    path.insert(path.end(), names.begin() + static_cast<long>(at), names.end());
    return path;
}

// A classes key's subkeys start at `at`: a redirected class goes below the classes key's own
// WOW6432Node.
std::vector<std::u16string> InClasses(const std::vector<std::u16string>& names, std::size_t at) {
    // The classes key itself, whose path has no name at `at`, and any class outside the list are
    // returned unchanged.
    return IsRedirectedClass(names, at) ? InsertedAt(names, at) : names;
}

bool IsSharedSoftwareKey(const std::vector<std::u16string>& names) {
    for (const std::vector<std::u16string>& shared : SharedSoftwareKeys()) {
        // The +1 leaves room for SOFTWARE at index 0, which is why the table's entries are
        // compared from names[1]; the inner loop stops at the first mismatch.
        bool within = names.size() >= shared.size() + 1;
        for (std::size_t i = 0; within && i < shared.size(); ++i) {
            within = EqualNoCase(names[i + 1], shared[i]);
        }
        if (within) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::u16string> PathIn32BitView(Root root, const std::vector<std::u16string>& names) {
    switch (root) {
        case Root::LocalMachine:
            // Paths outside SOFTWARE are not mapped here, and neither are paths already inside
            // SOFTWARE\WOW6432Node.
            if (!Is(names, 0, u"SOFTWARE") || Is(names, 1, kWow6432Node)) {
                return names;
            }
            // Classes is tested before the shared table, so SOFTWARE\Classes\Foo stays put while
            // SOFTWARE\Classes\CLSID becomes SOFTWARE\Classes\WOW6432Node\CLSID.
            if (Is(names, 1, u"Classes")) {
                return InClasses(names, 2);
            }
            // {SOFTWARE, Vendor, App} becomes {SOFTWARE, WOW6432Node, Vendor, App}; {SOFTWARE,
            // Microsoft, OLE} stays; bare {SOFTWARE} becomes {SOFTWARE, WOW6432Node}.
            return IsSharedSoftwareKey(names) ? names : InsertedAt(names, 1);
        case Root::CurrentUser:
            // In the current user's hive only Software\Classes has a 32-bit copy, and every other
            // path is returned unchanged.
            if (Is(names, 0, u"Software") && Is(names, 1, u"Classes")) {
                return InClasses(names, 2);
            }
            return names;
        case Root::ClassesRoot:
            // Below HKCR the class names start at index 0.
            return InClasses(names, 0);
        case Root::Users:
            // Each user's hive (HKU\<SID>\Software\Classes) and its classes (HKU\<SID>_Classes).
            if (Is(names, 1, u"Software") && Is(names, 2, u"Classes")) {
                return InClasses(names, 3);
            }
            // The first name must be longer than 8 characters, so a name that is exactly _Classes
            // doesn't match; the suffix is compared with EqualNoCase.
            if (!names.empty() && names[0].size() > 8 &&
                EqualNoCase(names[0].substr(names[0].size() - 8), u"_Classes")) {
                return InClasses(names, 1);
            }
            return names;
        case Root::CurrentConfig:
            return names;
    }
    // Reached only when `root` holds a value that none of the cases above covers.
    return names;
}

}  // namespace platform::host
