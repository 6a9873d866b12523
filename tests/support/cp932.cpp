/*
 * Offers the same two conversions twice, through the Windows API or through iconv, chosen at
 * compile time. Towards code page 932 the result is all or nothing: one character that cannot be
 * converted empties it. Towards UTF-16 the conversion carries on past bad bytes.
 */
#include "cp932.h"

#ifdef _WIN32
#include <windows.h>

std::string cp932_from_utf8(const std::string& text)
{
    if (text.empty()) {
        return {};
    }
    // The flag makes malformed UTF-8 report length 0, which passes through the later steps as an
    // empty result.
    const int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                                static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), wide_length);
    BOOL lossy = FALSE;
    const int length =
        WideCharToMultiByte(932, 0, wide.data(), wide_length, nullptr, 0, nullptr, &lossy);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(932, 0, wide.data(), wide_length, bytes.data(), length, nullptr, &lossy);
    // lossy is set when the default character had to stand in for one the code page lacks.
    return lossy ? std::string{} : bytes;
}

std::u16string utf16_from_cp932(const std::string& bytes)
{
    if (bytes.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    // wchar_t is 16 bits wide on Windows, so the units carry over one to one.
    return std::u16string(wide.begin(), wide.end());
}

#else
#include <cerrno>
#include <iconv.h>

std::string cp932_from_utf8(const std::string& text)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string input = text;
    // Two bytes for each input byte is ample, as a code page 932 character takes at most two. One
    // three-byte kanji gets 7 bytes, leaves 5 unused and is trimmed to 2.
    std::string output(text.size() * 2 + 1, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t in_left = input.size();
    std::size_t out_left = output.size();
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || in_left != 0) {
        return {};
    }
    output.resize(output.size() - out_left);
    return output;
}

std::u16string utf16_from_cp932(const std::string& bytes)
{
    std::u16string text;
    // Naming the byte order keeps iconv from writing a byte order mark in front.
    iconv_t converter = iconv_open("UTF-16LE", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return text;
    }
    std::string input = bytes;
    char* in = input.data();
    std::size_t in_left = input.size();
    while (in_left > 0) {
        char16_t units[64];
        char* out = reinterpret_cast<char*>(units);
        std::size_t out_left = sizeof units;
        const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        // Units converted before an error are kept, so the substitute lands in the right place.
        // E2BIG only means the 64 units are full, and the next round goes on from where in
        // stopped.
        text.append(units, (sizeof units - out_left) / sizeof units[0]);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            text.push_back(u'\uFFFD'); // not a character: skip one byte
            ++in;
            --in_left;
        }
    }
    iconv_close(converter);
    return text;
}
#endif
