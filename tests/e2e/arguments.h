// The driver's arguments: taken from the wide command line, converted to the
// ANSI code page where the system call is an ANSI one, and numbers in them.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's own path, as given.
std::vector<std::wstring> wide_arguments();
// The same in the ANSI code page (what it cannot spell becomes '?').
std::vector<std::string> ansi_arguments(const std::vector<std::wstring>& wide);

// A whole decimal number from `minimum` to `maximum` (no sign but '-', no
// other base, nothing after it); false leaves `value` unchanged.
bool parse_decimal(const std::string& text, long long minimum, long long maximum, long long& value);
