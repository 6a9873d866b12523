/*
 * Each direction converts in two passes: the first call has no buffer and only measures, the
 * second fills a string of exactly that length. Sizes are passed explicitly, so embedded nulls are
 * converted too and no terminator is counted.
 */
#include "cli/system/wide_text.h"

#include <windows.h>

std::wstring wide_from_code_page(const std::string& bytes, unsigned code_page)
{
    // The Windows call treats a zero length as an error, so empty text returns early.
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string code_page_from_wide(const std::wstring& wide, unsigned code_page)
{
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
