// The report tool's Windows side: text between UTF-16 and a code page
// (CP_UTF8, 932), the one conversion its arguments, file names, system
// messages and console output go through.
#pragma once

#include <string>

// `bytes` in `code_page` as UTF-16; bytes with no character become U+FFFD.
std::wstring wide_from_code_page(const std::string& bytes, unsigned code_page);

// UTF-16 text in `code_page`.
std::string code_page_from_wide(const std::wstring& wide, unsigned code_page);
