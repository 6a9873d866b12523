/*
 * Turns the process's command line into argument lists, wide or ANSI, and parses bounded decimal
 * numbers from them.
 */
#include "arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <charconv>

#include "tests/support/code_page_text.h"

std::vector<std::wstring> wide_arguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // With only the program's path, count is 1 and the range is empty.
    std::vector<std::wstring> arguments(wide + 1, wide + (count > 1 ? count : 1));
    // The strings are copied by now; the array and its text are one block, freed once.
    LocalFree(wide);
    return arguments;
}

std::vector<std::string> ansi_arguments(const std::vector<std::wstring>& wide)
{
    std::vector<std::string> arguments;
    arguments.reserve(wide.size());
    for (const std::wstring& argument : wide) {
        arguments.push_back(code_page_from_wide(CP_ACP, argument));
    }
    return arguments;
}

bool parse_decimal(const std::string& text, long long minimum, long long maximum, long long& value)
{
    long long parsed = 0;
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, parsed);
    // Parsing stops at the first foreign character, so "12x" fails on at != end.
    if (text.empty() || error != std::errc{} || at != end || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}
