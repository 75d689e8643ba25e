// The registry calls of the platform seam, as the system relies on them. These cases run
// against the host stand-in and against the real registry under Wine; where they disagree the
// stand-in is wrong.
#include <set>
#include <string>
#include <vector>

#include "common/Text.h"
#include "platform/CodePage.h"
#include "registry/OwnedKey.h"
#include "support/Sandbox.h"

namespace {

using namespace platform;
using namespace std::string_literals;

// 255 Chinese characters: a legal key name of 510 bytes in code page 936.
std::string Chinese(std::size_t count) {
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        name += "快";
    }
    return name;
}

// Each helper works below the predefined current-user root and the scratch path sandbox::kUserSub,
// so every test builds its keys where the sandbox fixture can find them.
class PlatformRegistry : public sandbox::RegistryCase {
  protected:
    // The predefined root handle is not owned by any OwnedKey; PredefinedRootsAreNeverReallyClosed
    // shows that closing it leaves it usable.
    KeyHandle User() { return RootKey(Root::CurrentUser); }

    // Creates `sub` below the scratch key and hands back a key on it.
    OwnedKey Make(const std::string& sub) {
        OwnedKey key;
        // An empty `sub` names the scratch key itself; "A\\B" gives kUserSub + "\\A\\B", and
        // RegCreateKeyA creates each missing level on the way.
        std::string path = std::string(sandbox::kUserSub) + (sub.empty() ? "" : "\\" + sub);
        // A failed create is recorded with EXPECT rather than ASSERT, so the test goes on with an
        // empty key. Callers that ignore the result only need the key to exist.
        EXPECT_EQ(kErrorSuccess, RegCreateKeyA(User(), path.c_str(), key.Receive())) << path;
        return key;
    }

    Status OpenStatus(const std::string& subKey) {
        OwnedKey key;
        // Opens relative to the current-user root, so `subKey` must already include the scratch
        // prefix, unlike Make.
        Status status = RegOpenKeyA(User(), subKey.c_str(), key.Receive());
        if (status != kErrorSuccess) {
            // Release takes whatever the failed call left in the handle, so a non-null value is
            // reported here instead of being closed later.
            EXPECT_EQ(nullptr, key.Release()) << "a failed open hands back no key";
        }
        return status;
    }

    std::vector<std::string> Subkeys(KeyHandle key) {
        std::vector<std::string> names;
        char name[kKeyNameBufferBytes];
        // Any status other than success ends the listing. That includes a name too long for the
        // kKeyNameBufferBytes buffer as well as the end of the list.
        for (std::uint32_t i = 0; RegEnumKeyA(key, i, name, sizeof name) == kErrorSuccess; ++i) {
            names.emplace_back(name);
        }
        return names;
    }

    std::uint32_t SubkeyCount(KeyHandle key) {
        std::uint32_t count = 0;
        // The last argument would receive the value count; passing null asks for the subkey count
        // only.
        EXPECT_EQ(kErrorSuccess, RegQueryInfoKeyA(key, &count, nullptr));
        return count;
    }
};

TEST_F(PlatformRegistry, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    OwnedKey base = Make("");
    Make("MixedCase");
    OwnedKey again;
    // A create whose name differs only in letter case opens the existing key. The listing then
    // shows one entry, spelled as it was first created.
    ASSERT_EQ(kErrorSuccess, RegCreateKeyA(base.Get(), "mIXEDcASE", again.Receive()));
    EXPECT_EQ(std::vector<std::string>{"MixedCase"}, Subkeys(base.Get()));
}

TEST_F(PlatformRegistry, NonAsciiLettersFoldOneToOne) {
    OwnedKey base = Make("");
    struct Case {
        const char* created;
        const char* opened;
    };
    for (const Case& c : {Case{"Ж", "ж"}, Case{"Ａ", "ａ"}}) {
        Make(c.created);
        OwnedKey key;
        EXPECT_EQ(kErrorSuccess, RegOpenKeyA(base.Get(), c.opened, key.Receive())) << c.opened;
    }
    // Each pair opened by its lower-case form finds the key made from the upper-case form. A count
    // of 2 shows no second key was made for either pair.
    EXPECT_EQ(2u, SubkeyCount(base.Get()));
}

TEST_F(PlatformRegistry, BlanksAreKeptExactly) {
    OwnedKey base = Make("");
    // Names that differ only by a leading or trailing blank stay distinct, and the forward slash
    // is part of a name rather than a separator. That is why four keys are expected.
    for (const char* name : {" lead", "trail ", "lead", "a/b"}) {
        OwnedKey key;
        EXPECT_EQ(kErrorSuccess, RegCreateKeyA(base.Get(), name, key.Receive())) << name;
    }
    EXPECT_EQ(4u, SubkeyCount(base.Get()));
    std::set<std::string> names;
    for (const std::string& name : Subkeys(base.Get())) {
        names.insert(name);
    }
    EXPECT_EQ((std::set<std::string>{" lead", "trail ", "lead", "a/b"}), names);
}

TEST_F(PlatformRegistry, OpenResults) {
    Make("A\\B");
    struct Case {
        std::string subKey;
        Status expected;
    };
    // These paths go through OpenStatus, so they are relative to the current-user root and carry
    // the scratch prefix themselves.
    const std::string base = sandbox::kUserSub;
    for (const Case& c : {
             Case{base + "\\A\\B", kErrorSuccess},
             Case{base + "\\A\\B\\", kErrorSuccess},  // a trailing backslash is accepted
             Case{base + "\\a\\b", kErrorSuccess},    // letter case does not matter
             Case{"\\" + base, kErrorBadPathname},    // a leading backslash is refused
             Case{base + "\\Missing", kErrorFileNotFound},
             Case{base + "\\Missing\\B", kErrorFileNotFound},  // a missing middle level
         }) {
        EXPECT_EQ(c.expected, OpenStatus(c.subKey)) << c.subKey;
    }
}

TEST_F(PlatformRegistry, OpenWithoutNameHandsBackTheSameKey) {
    OwnedKey base = Make("");
    KeyHandle same = nullptr;
    // `same` is not wrapped in an OwnedKey: it equals base's handle, and base alone closes it.
    ASSERT_EQ(kErrorSuccess, RegOpenKeyA(base.Get(), "", &same));
    EXPECT_EQ(base.Get(), same);
    ASSERT_EQ(kErrorSuccess, RegOpenKeyA(base.Get(), nullptr, &same));
    EXPECT_EQ(base.Get(), same);
}

TEST_F(PlatformRegistry, BadArgumentsOfOpen) {
    KeyHandle key = nullptr;
    // A null root handle fails as a bad handle before the path is looked at. A null output pointer
    // fails as a bad parameter.
    EXPECT_EQ(kErrorInvalidHandle, RegOpenKeyExA(nullptr, "Software", kKeyRead, &key));
    EXPECT_EQ(kErrorInvalidParameter, RegOpenKeyA(User(), "Software", nullptr));
}

TEST_F(PlatformRegistry, CreateMakesEveryMissingLevelAndTellsWhich) {
    OwnedKey key;
    std::uint32_t disposition = 0;
    std::string path = std::string(sandbox::kUserSub) + "\\One\\Two\\Three";
    ASSERT_EQ(kErrorSuccess,
              RegCreateKeyExA(User(), path.c_str(), kKeyAllAccess, key.Receive(), &disposition));
    EXPECT_EQ(kCreatedNewKey, disposition);
    // The same call again reports that it opened the existing key, and the check after it shows
    // that the middle level One\\Two was created along the way.
    ASSERT_EQ(kErrorSuccess,
              RegCreateKeyExA(User(), path.c_str(), kKeyAllAccess, key.Receive(), &disposition));
    EXPECT_EQ(kOpenedExistingKey, disposition);
    EXPECT_TRUE(sandbox::KeyExists(std::string(sandbox::kUser) + "\\One\\Two"));
}

TEST_F(PlatformRegistry, NameLengthCountsUtf16Characters) {
    OwnedKey base = Make("");
    struct Case {
        std::string name;
        Status expected;
    };
    for (const Case& c : {
             // The length limit counts UTF-16 characters, not bytes. 255 ASCII letters pass, 255
             // Chinese characters pass even at 510 bytes, and 257 letters are refused.
             Case{std::string(255, 'n'), kErrorSuccess},
             Case{Chinese(255), kErrorSuccess},  // 510 bytes, 255 characters
             Case{std::string(257, 'n'), kErrorInvalidParameter},
         }) {
        OwnedKey key;
        EXPECT_EQ(c.expected, RegCreateKeyA(base.Get(), c.name.c_str(), key.Receive()))
            << c.name.size() << " bytes";
    }
}

TEST_F(PlatformRegistry, SubkeyPathLongerThan260CharactersIsRefused) {
    OwnedKey base = Make("");
    std::string path;
    // Each piece adds 10 bytes, so the loop stops at 30 pieces, a 300-byte path ending in a
    // backslash. The refusal comes back as kErrorMoreData rather than a path error.
    while (path.size() < 300) {
        path += "abcdefghi\\";
    }
    OwnedKey key;
    EXPECT_EQ(kErrorMoreData, RegCreateKeyA(base.Get(), path.c_str(), key.Receive()));
}

TEST_F(PlatformRegistry, EnumerationPastTheEndAndTooSmallBuffers) {
    OwnedKey base = Make("");
    // Its 256 bytes need 257 with the terminator, one more than `name` holds.
    Make(Chinese(128));  // 256 bytes: needs 257 with the zero
    Make("short");
    char name[256];
    std::string untouched(256, 'x');
    std::vector<Status> results;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The buffer is refilled with 'x' before each call, so any write during a failed call
        // shows up in the comparison below.
        std::copy(untouched.begin(), untouched.end(), name);
        Status status = RegEnumKeyA(base.Get(), i, name, sizeof name);
        results.push_back(status);
        if (status == kErrorMoreData) {
            EXPECT_EQ(untouched, std::string(name, sizeof name)) << "buffer changed";
        } else if (status == kErrorSuccess) {
            EXPECT_STREQ("short", name);
        }
    }
    // The enumeration order of the two keys is not assumed. Only the first two statuses are
    // collected as a multiset, and the third call must report the end of the list.
    std::multiset<Status> seen(results.begin(), results.end() - 1);
    EXPECT_EQ((std::multiset<Status>{kErrorSuccess, kErrorMoreData}), seen);
    EXPECT_EQ(kErrorNoMoreItems, results.back());
}

TEST_F(PlatformRegistry, DeleteKeyResults) {
    OwnedKey base = Make("");
    Make("P\\Q");
    Make("Own");
    struct Case {
        const char* subKey;
        Status expected;
    };
    for (const Case& c : {
             // The order matters: P is refused while Q still exists, and it succeeds once Q has
             // been deleted.
             Case{"P", kErrorAccessDenied},  // still has a subkey
             Case{"Missing", kErrorFileNotFound},
             Case{"P\\Q", kErrorSuccess},  // deletes only Q
             Case{"P", kErrorSuccess},
         }) {
        EXPECT_EQ(c.expected, RegDeleteKeyA(base.Get(), c.subKey)) << c.subKey;
    }
    EXPECT_EQ(kErrorInvalidParameter, RegDeleteKeyA(base.Get(), nullptr));
    OwnedKey own;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyExA(base.Get(), "Own", kKeyAllAccess, own.Receive()));
    // An empty subkey deletes the key the handle refers to. After that, base has no subkeys left.
    EXPECT_EQ(kErrorSuccess, RegDeleteKeyA(own.Get(), ""));
    EXPECT_EQ(0u, SubkeyCount(base.Get()));
}

TEST_F(PlatformRegistry, HandlesOfADeletedKeyAnswerKeyDeleted) {
    OwnedKey base = Make("");
    OwnedKey doomed = Make("Doomed");
    ASSERT_EQ(kErrorSuccess, RegDeleteKeyA(base.Get(), "Doomed"));
    std::uint32_t size = 0;
    const unsigned char data[] = "x";
    char name[16];
    // The handle stays open after its key is deleted. Queries, writes and enumeration through it
    // report kErrorKeyDeleted, while closing it still succeeds.
    EXPECT_EQ(kErrorKeyDeleted, RegQueryValueExA(doomed.Get(), "v", nullptr, nullptr, &size));
    EXPECT_EQ(kErrorKeyDeleted, RegSetValueExA(doomed.Get(), "v", kRegSz, data, 2));
    EXPECT_EQ(kErrorKeyDeleted, RegEnumKeyA(doomed.Get(), 0, name, sizeof name));
    // Release hands the handle to RegCloseKey so that OwnedKey does not close it a second time.
    EXPECT_EQ(kErrorSuccess, RegCloseKey(doomed.Release()));
}

TEST_F(PlatformRegistry, PredefinedRootsAreNeverReallyClosed) {
    OwnedKey key = Make("");
    EXPECT_EQ(kErrorSuccess, RegCloseKey(User()));
    EXPECT_EQ(kErrorSuccess, OpenStatus(sandbox::kUserSub));
    KeyHandle raw = key.Release();
    EXPECT_EQ(kErrorSuccess, RegCloseKey(raw));
    // Unlike the root handle, a real key is gone after its first close, so a second close reports
    // an invalid handle.
    EXPECT_EQ(kErrorInvalidHandle, RegCloseKey(raw));
}

TEST_F(PlatformRegistry, AccessIsCheckedPerHandle) {
    Make("");
    OwnedKey readOnly;
    ASSERT_EQ(kErrorSuccess,
              RegOpenKeyExA(User(), sandbox::kUserSub, kKeyRead, readOnly.Receive()));
    const unsigned char data[] = "x";
    // The key was created with full access, but this handle was opened read-only, so the write is
    // refused for this handle alone.
    EXPECT_EQ(kErrorAccessDenied, RegSetValueExA(readOnly.Get(), "v", kRegSz, data, 2));
}

TEST_F(PlatformRegistry, DefaultValueIsAbsentUntilSet) {
    OwnedKey base = Make("");
    std::uint32_t size = 0;
    // The count starts at 9 so that a call that wrote nothing would show up as a failure.
    std::uint32_t values = 9;
    EXPECT_EQ(kErrorFileNotFound, RegQueryValueExA(base.Get(), nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(kErrorFileNotFound, RegQueryValueExA(base.Get(), "", nullptr, nullptr, &size));
    ASSERT_EQ(kErrorSuccess, RegQueryInfoKeyA(base.Get(), nullptr, &values));
    EXPECT_EQ(0u, values);
    const unsigned char empty[] = "";
    // Writing an empty string to "" creates the default value with a 1-byte size: only the
    // terminator.
    ASSERT_EQ(kErrorSuccess, RegSetValueExA(base.Get(), "", kRegSz, empty, 1));
    EXPECT_EQ(kErrorSuccess, RegQueryValueExA(base.Get(), nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(1u, size);
    ASSERT_EQ(kErrorSuccess, RegQueryInfoKeyA(base.Get(), nullptr, &values));
    EXPECT_EQ(1u, values);
    EXPECT_EQ(kErrorSuccess, RegDeleteValueA(base.Get(), ""));
    EXPECT_EQ(kErrorFileNotFound, RegDeleteValueA(base.Get(), ""));
}

// How the 8-bit write stores string data, and what the 8-bit read hands back.
TEST_F(PlatformRegistry, StringSizesAfterConversion) {
    OwnedKey base = Make("");
    struct Case {
        const char* label;
        std::string buffer;   // what the caller's memory holds
        std::uint32_t given;  // the length passed
        std::uint32_t type;
        std::string readBack;  // exactly the bytes a read counts
    };
    // The `s` suffix keeps the trailing zero, so its size counts the terminator too.
    const std::string chinese = "快捷\0"s;
    // The given length and the bytes after it both matter. "hello" with a zero right after it
    // reads back as 6 bytes even though 5 were given, while "hello" followed by X reads back as
    // exactly 5 bytes.
    std::vector<Case> cases = {
        Case{"with its zero", "hello\0"s, 6, kRegSz, "hello\0"s},
        Case{"zero after it", "hello\0"s, 5, kRegSz, "hello\0"s},
        Case{"no zero after it", "helloX", 5, kRegSz, "hello"},
        Case{"Chinese text", chinese, static_cast<std::uint32_t>(chinese.size()), kRegSz, chinese},
        Case{"not expanded", "%PATH%\0"s, 7, kRegExpandSz, "%PATH%\0"s},
        Case{"binary as given", "a\0b"s, 3, kRegBinary, "a\0b"s},
    };
    // Conversion of bytes that form no character depends on the active code page, so each branch
    // adds only the cases for its own code page.
    if (text::ActiveCodePage() == kCodePageUtf8) {
        // A byte that starts no character becomes U+FFFD, three bytes when read back.
        cases.push_back(Case{"stray byte", "ab\xB1\0"s, 4, kRegSz, "ab\xEF\xBF\xBD\0"s});
        cases.push_back(
            Case{"character cut short", "ab\xE5\xBF\0"s, 5, kRegSz, "ab\xEF\xBF\xBD\0"s});
        cases.push_back(Case{"stray byte at the end", "ab\xB1X", 3, kRegSz, "ab\xEF\xBF\xBD"});
    } else {
        // A lead byte takes the next byte along, even the zero, and the pair becomes '?'.
        cases.push_back(Case{"dangling lead byte", "ab\xB1\0"s, 4, kRegSz, "ab?"});
        // Wine turns a lead byte that ends the data into U+0000.
        cases.push_back(Case{"lead byte at the end", "ab\xB1X", 3, kRegSz, "ab\0"s});
    }
    for (const Case& c : cases) {
        ASSERT_EQ(kErrorSuccess,
                  RegSetValueExA(base.Get(), c.label, c.type,
                                 reinterpret_cast<const unsigned char*>(c.buffer.data()), c.given));
        std::uint32_t size = 0;
        std::uint32_t type = 0;
        // A query with no data buffer reports the size and type. That size is then used as the
        // exact buffer length for the real read.
        ASSERT_EQ(kErrorSuccess, RegQueryValueExA(base.Get(), c.label, &type, nullptr, &size))
            << c.label;
        EXPECT_EQ(c.readBack.size(), size) << c.label;
        EXPECT_EQ(c.type, type) << c.label;
        // Four spare bytes filled with 0x7f sit past the needed size, and only the first `size`
        // bytes are compared.
        std::string data(size + 4, '\x7f');
        ASSERT_EQ(kErrorSuccess,
                  RegQueryValueExA(base.Get(), c.label, nullptr,
                                   reinterpret_cast<unsigned char*>(data.data()), &size));
        EXPECT_EQ(c.readBack, data.substr(0, size)) << c.label;
    }
}

TEST_F(PlatformRegistry, TooSmallBufferGivesMoreDataAndTheSizeNeeded) {
    OwnedKey base = Make("");
    const unsigned char hello[] = "hello";
    ASSERT_EQ(kErrorSuccess, RegSetValueExA(base.Get(), "v", kRegSz, hello, 6));
    unsigned char buffer[4] = {'x', 'x', 'x', 'x'};
    std::uint32_t size = sizeof buffer;
    // The buffer holds 4 bytes but 6 are needed. The call reports 6 in `size` and leaves all four
    // 'x' bytes untouched.
    EXPECT_EQ(kErrorMoreData, RegQueryValueExA(base.Get(), "v", nullptr, buffer, &size));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(std::string("xxxx"), std::string(buffer, buffer + 4));
}

TEST_F(PlatformRegistry, ValueNamesMatchWithoutCase) {
    OwnedKey base = Make("");
    const unsigned char one[] = "1";
    const unsigned char two[] = "2";
    ASSERT_EQ(kErrorSuccess, RegSetValueExA(base.Get(), "Value", kRegSz, one, 2));
    // "VALUE" matches "Value", so this write replaces the data but keeps the first spelling, as
    // the enumeration below shows.
    ASSERT_EQ(kErrorSuccess, RegSetValueExA(base.Get(), "VALUE", kRegSz, two, 2));
    char name[32];
    std::uint32_t nameSize = sizeof name;
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    ASSERT_EQ(kErrorSuccess, RegEnumValueA(base.Get(), 0, name, &nameSize, &type, nullptr, &size));
    EXPECT_STREQ("Value", name);
    // The returned name size of 5 excludes the terminator. The data size of 2 is the second
    // write's "2" with its zero.
    EXPECT_EQ(5u, nameSize);
    EXPECT_EQ(kRegSz, type);
    EXPECT_EQ(2u, size);
    // The previous call overwrote nameSize with the name length, so it has to be reset to the
    // buffer size before the next call.
    nameSize = sizeof name;
    // Index 1 being past the end shows that the two writes left only a single value.
    EXPECT_EQ(kErrorNoMoreItems,
              RegEnumValueA(base.Get(), 1, name, &nameSize, nullptr, nullptr, nullptr));
    EXPECT_EQ(kErrorFileNotFound, RegDeleteValueA(base.Get(), "Other"));
    EXPECT_EQ(kErrorSuccess, RegDeleteValueA(base.Get(), "value"));
}

}  // namespace
