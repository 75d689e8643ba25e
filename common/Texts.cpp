// The shown texts: their arrays, which start out in UTF-8 (this file is compiled with the
// UTF-8 execution character set), and the switch to code page 936.
#include "common/Texts.h"

#include <cstring>

#include "platform/CodePage.h"

namespace texts {

#define VENTRIX_DEFINE_TEXT(name, literal) char name[] = literal;
VENTRIX_SHOWN_TEXTS(VENTRIX_DEFINE_TEXT)
#undef VENTRIX_DEFINE_TEXT

namespace {

struct Slot {
    char* text;
    EncodedText utf8;
};

#define VENTRIX_TEXT_SLOT(name, literal) {name, {literal, sizeof literal}},
const Slot kSlots[] = {VENTRIX_SHOWN_TEXTS(VENTRIX_TEXT_SLOT)};
#undef VENTRIX_TEXT_SLOT

}  // namespace

void Encode(std::uint32_t codePage) {
    for (std::size_t i = 0; i < sizeof kSlots / sizeof kSlots[0]; ++i) {
        const Slot& slot = kSlots[i];
        const EncodedText& encoded =
            codePage == platform::kCodePageUtf8 ? slot.utf8 : kCodePage936Texts[i];
        // A character takes no more bytes in code page 936 than in UTF-8, so every encoding
        // fits the array, which has the UTF-8 text's size.
        std::size_t size = encoded.size <= slot.utf8.size ? encoded.size : slot.utf8.size;
        std::memcpy(slot.text, encoded.bytes, size);
    }
}

}  // namespace texts
