#include "arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <charconv>
#include <cstring>

std::string ansi_from_wide(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::vector<std::wstring> wide_arguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments(wide + 1, wide + (count > 1 ? count : 1));
    LocalFree(wide);
    return arguments;
}

std::vector<std::string> ansi_arguments(const std::vector<std::wstring>& wide)
{
    std::vector<std::string> arguments;
    arguments.reserve(wide.size());
    for (const std::wstring& argument : wide) {
        arguments.push_back(ansi_from_wide(argument.c_str()));
    }
    return arguments;
}

bool parse_decimal(const std::string& text, long long minimum, long long maximum, long long& value)
{
    long long parsed = 0;
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || error != std::errc{} || at != end || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}
