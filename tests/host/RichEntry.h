// An entry whose values hold every type the registry knows here, for the tests that take an
// entry's tree away and put it back.
#pragma once

#include <string>

#include "platform/Registry.h"
#include "support/Sandbox.h"

namespace rich {

using namespace std::string_literals;

// The default value empty on one key and absent on another, three levels deep, a string
// without its zero, binary data with zero bytes and an empty one.
inline void SeedRichEntry(const std::string& entry) {
    sandbox::SetRaw(entry, "", platform::kRegSz, "\0"s);
    sandbox::SetRaw(entry, "Text", platform::kRegSz, "C:\\a b\\快.exe\0"s);
    sandbox::SetRaw(entry, "No zero", platform::kRegSz, "abc"s);
    sandbox::SetRaw(entry, "Expand", platform::kRegExpandSz, "%SystemRoot%\\x.exe\0"s);
    sandbox::SetRaw(entry, "Multi", platform::kRegMultiSz, "one\0two 二\0\0"s);
    sandbox::SetRaw(entry, "Number", platform::kRegDword, "\x2A\0\0\x80"s);
    sandbox::SetRaw(entry, "Bytes", platform::kRegBinary, "\0\x01\0\xFF\0"s);
    sandbox::SetRaw(entry, "Empty bytes", platform::kRegBinary, ""s);
    sandbox::SetText(entry + "\\command", "", "\"x.exe\" \"%V\"");
    sandbox::CreateKey(entry + "\\deeper\\deepest");
    sandbox::SetRaw(entry + "\\deeper", "Line breaks", platform::kRegSz, "a\r\nb\0"s);
}

}  // namespace rich
