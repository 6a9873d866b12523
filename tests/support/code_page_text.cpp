/*
 * Converts in two calls each way: the first, without a buffer, asks for the length, and the second
 * fills a string of exactly that size, with no terminating NUL counted.
 */
#include "tests/support/code_page_text.h"

std::wstring wide_from_code_page(UINT code_page, std::string_view text)
{
    const int count = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(code_page, 0, text.data(), count, nullptr, 0);
    // Empty input and a failed conversion both report 0 and end as an empty string.
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), count, wide.data(), length);
    return wide;
}

std::string code_page_from_wide(UINT code_page, std::wstring_view text)
{
    const int count = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(code_page, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), count, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
