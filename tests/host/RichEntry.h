// An entry whose values hold every type the registry knows here, for the tests that take an
// entry's tree away and put it back. It is seeded through the wide calls, byte for byte, so that
// what only UTF-16 can hold stays as it is: names and text outside code pages 936 and 1252, two
// value names that differ only in such characters, a lone surrogate, a string without its zero
// and one of odd length.
#pragma once

#include <string>

#include "platform/Registry.h"
#include "support/Sandbox.h"

namespace rich {

using namespace std::string_literals;

// The default value empty on one key and absent on another, three levels deep, a key named
// outside both code pages, binary data with zero bytes and an empty one.
inline void SeedRichEntry(const std::string& entry) {
    using sandbox::SetExact;
    using sandbox::Utf16;
    SetExact(entry, u"", platform::kRegSz, Utf16(u"\0"s));
    SetExact(entry, u"Text", platform::kRegSz, Utf16(u"C:\\a b\\快.exe\0"s));
    SetExact(entry, u"No zero", platform::kRegSz, Utf16(u"abc"));
    SetExact(entry, u"Odd length", platform::kRegSz, Utf16(u"ab") + "c");
    SetExact(entry, u"MUIVerb", platform::kRegSz, Utf16(u"用记事本打开 ✔ 여기\0"s));
    SetExact(entry, u"Lone surrogate", platform::kRegSz,
             Utf16(u"a\xD800"
                   u"b\0"s));
    SetExact(entry, u"Verb ✔", platform::kRegSz, Utf16(u"yes\0"s));
    SetExact(entry, u"Verb ✘", platform::kRegSz, Utf16(u"no\0"s));
    SetExact(entry, u"Expand", platform::kRegExpandSz, Utf16(u"%SystemRoot%\\x 여기.exe\0"s));
    SetExact(entry, u"Multi", platform::kRegMultiSz, Utf16(u"one\0two 二\0\0"s));
    SetExact(entry, u"Number", platform::kRegDword, "\x2A\0\0\x80"s);
    SetExact(entry, u"Bytes", platform::kRegBinary, "\0\x01\0\xFF\0"s);
    SetExact(entry, u"Empty bytes", platform::kRegBinary, ""s);
    sandbox::SetText(entry + "\\command", "", "\"x.exe\" \"%V\"");
    sandbox::CreateKey(entry + "\\deeper\\deepest");
    SetExact(entry + "\\deeper", u"Line breaks", platform::kRegSz, Utf16(u"a\r\nb\0"s));
    sandbox::CreateSubkey(entry + "\\deeper", u"여기 ✔");
}

}  // namespace rich
