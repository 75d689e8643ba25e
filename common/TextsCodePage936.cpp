// The shown texts in code page 936. This file is compiled with the execution character set
// GBK, so the compiler makes these bytes from the one UTF-8 list in Texts.h. (Clang, which the
// fuzz build uses, stores narrow literals in UTF-8 only; the fuzz targets show no texts.)
#include "common/Texts.h"

namespace texts {

#define VENTRIX_ENCODED_TEXT(name, literal) {literal, sizeof literal},
extern const EncodedText kCodePage936Texts[] = {VENTRIX_SHOWN_TEXTS(VENTRIX_ENCODED_TEXT)};
#undef VENTRIX_ENCODED_TEXT

}  // namespace texts
