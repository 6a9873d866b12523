// An independent conversion of readable text to code page 932 bytes, so the
// program's hand-spelled byte strings are checked against the system's tables
// (iconv natively, the Windows code page tables under Wine).
#pragma once

#include <string>

// The code page 932 bytes of UTF-8 `text`; empty when it cannot be converted.
std::string cp932_from_utf8(const std::string& text);
