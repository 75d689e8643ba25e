// A scratch part of the registry for the registry cases, which run unchanged against the
// host stand-in and against the real registry (under Wine). Each case starts and ends with
// the scratch keys absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "registry/RegistryAccess.h"

namespace sandbox {

// The scratch keys: one below HKEY_CURRENT_USER, one below HKEY_LOCAL_MACHINE for the cases
// that need that root.
inline constexpr char kUserSub[] = "Software\\VentrixTests";
inline constexpr char kUser[] = "HKEY_CURRENT_USER\\Software\\VentrixTests";
inline constexpr char kMachineSub[] = "SOFTWARE\\VentrixTests";
inline constexpr char kMachine[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\VentrixTests";

// Removes both scratch keys with everything below them, in both views.
void Clear();

// Registry keys the process holds open, where the platform can tell (the host stand-in).
std::optional<std::size_t> OpenKeyHandles();

// True on the host stand-in, false on the real platform.
bool OnHostStandIn();

// Makes `codePage` the process's ANSI code page where the platform lets a test choose it (the
// host stand-in); elsewhere tells whether it is that already.
bool UseProcessCodePage(std::uint32_t codePage);

// Makes the process a 32-bit one on 64-bit Windows (WOW64) where the platform lets a test
// choose (the host stand-in); elsewhere tells whether it is one already. The environment
// variable VENTRIX_TEST_WOW64=1 asks every case of a test program to run so.
bool UseWow64Process(bool wow64);

// Direct registry access through the platform calls, for setting up and checking a case
// without the code under test. Key paths are key path texts, in the 64-bit view (the one
// 64-bit Explorer reads) unless a call says otherwise: View32 names the 32-bit view, whose
// copies of the redirected keys (below HKLM\SOFTWARE, Classes\CLSID) are other keys.
enum class View { Explorer, View32 };
void CreateKey(const std::string& keyPath, View view = View::Explorer);
bool KeyExists(const std::string& keyPath, View view = View::Explorer);
void SetRaw(const std::string& keyPath, const std::string& valueName, std::uint32_t type,
            const std::string& bytes, View view = View::Explorer);
void SetText(const std::string& keyPath, const std::string& valueName, const std::string& text,
             View view = View::Explorer);
struct RawValue {
    std::uint32_t type = 0;
    std::string bytes;
};
std::optional<RawValue> QueryRaw(const std::string& keyPath, const std::string& valueName,
                                 View view = View::Explorer);

// Through the wide calls, so that neither a name nor data passes through the ANSI code page:
// a subkey of the key named `keyPath`, and a value stored byte for byte as given (a string
// without its zero stays without it, one of odd length keeps its odd byte).
void CreateSubkey(const std::string& keyPath, const std::u16string& name);
void SetExact(const std::string& keyPath, const std::u16string& valueName, std::uint32_t type,
              const std::string& bytes);
// The bytes of a UTF-16 text, little-endian, as the registry stores strings.
std::string Utf16(const std::u16string& text);
// Makes the subkey `name` of `keyPath` a symbolic link to the key `target` (a key path text
// below HKEY_LOCAL_MACHINE, in the 64-bit view).
void CreateLink(const std::string& keyPath, const std::u16string& name, const std::string& target);

// The fixture of every registry case: the scratch keys are cleared before and after, and
// afterwards no key may be left open.
class RegistryCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    RegistryAccess registry;
};

}  // namespace sandbox
