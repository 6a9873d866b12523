// Independent conversions between readable text and code page 932 bytes, so
// the program's hand-spelled byte strings are checked against the system's
// tables (iconv natively, the Windows code page tables under Wine).
#pragma once

#include <string>

// The code page 932 bytes of UTF-8 `text`; empty when it cannot be converted.
std::string cp932_from_utf8(const std::string& text);

// The UTF-16 of code page 932 `bytes`, as the system reads them; a byte that
// begins no valid character becomes one substitute character.
std::u16string utf16_from_cp932(const std::string& bytes);
