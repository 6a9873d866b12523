// The test programs' text between UTF-16 and a code page (CP_UTF8, 932, CP_ACP for
// the ANSI one), converted by the system.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::wstring wide_from_code_page(UINT code_page, std::string_view text);

// What the code page cannot spell becomes its default character ('?').
std::string code_page_from_wide(UINT code_page, std::wstring_view text);
