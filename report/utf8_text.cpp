/*
 * Decodes, checks, encodes and cuts UTF-8 text. next_utf8 takes a character's length and
 * second-byte range from lead_of, then folds in the continuation bytes; is_valid_utf8 steps
 * through a text with it, and shown_character turns its result into a character fit to display.
 * encode_utf8 goes the other way, from code point to bytes. copy_whole_characters does not decode:
 * it finds where a character starts from the continuation bits alone, so it relies on its text
 * being UTF-8 already.
 */
#include "report/utf8_text.h"

namespace {

// The first byte's sequence: its length and the range its second byte must
// fall in (the rest are 80 ... BF). Length 0: the byte begins none.
struct Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
    std::uint32_t bits; // the first byte's bits of the code point
};

Lead lead_of(unsigned char byte)
{
    if (byte < 0x80) {
        return {1, 0, 0, byte};
    }
    // C0 and C1 could only begin overlong forms of characters below 80, so they fall through to
    // length 0, as do the stray bytes 80 ... BF and F5 ... FF.
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF, byte & 0x1Fu};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        // E0: no overlong forms; ED: no surrogates.
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = byte == 0xED ? 0x9F : 0xBF;
        return {3, low, high, byte & 0x0Fu};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        // F0: no overlong forms; F4: nothing past U+10FFFF.
        const unsigned char low = byte == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = byte == 0xF4 ? 0x8F : 0xBF;
        return {4, low, high, byte & 0x07u};
    }
    return {0, 0, 0, 0};
}

} // namespace

Utf8Char next_utf8(const unsigned char* bytes, std::size_t length)
{
    if (length == 0) {
        return {REPLACEMENT_CHARACTER, 0, false};
    }
    const Lead lead = lead_of(bytes[0]);
    if (lead.length == 0) {
        return {REPLACEMENT_CHARACTER, 1, false};
    }
    std::uint32_t code_point = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const unsigned char low = i == 1 ? lead.low : 0x80;
        const unsigned char high = i == 1 ? lead.high : 0xBF;
        // The length test comes first so that no byte past the end is read. The byte that breaks
        // the sequence is not counted: E2 82 41 gives length 2, and reading can go on at 41.
        if (i >= length || bytes[i] < low || bytes[i] > high) {
            return {REPLACEMENT_CHARACTER, i, false};
        }
        // Six bits come from each continuation byte: E2 82 AC goes from 2 to 82 to 20AC in
        // hexadecimal, the euro sign.
        code_point = code_point << 6 | (bytes[i] & 0x3Fu);
    }
    return {code_point, lead.length, true};
}

std::uint32_t shown_character(const Utf8Char& c)
{
    if (!c.valid) {
        return REPLACEMENT_CHARACTER;
    }
    return c.code_point < 0x20 || (c.code_point >= 0x7F && c.code_point <= 0x9F) ? '?'
                                                                                 : c.code_point;
}

std::size_t encode_utf8(std::uint32_t code_point, unsigned char (&out)[4])
{
    // Replaced before the length is chosen, so a surrogate such as D800 takes the three-byte
    // branch and gives EF BF BD.
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        code_point = REPLACEMENT_CHARACTER;
    }
    if (code_point < 0x80) {
        out[0] = static_cast<unsigned char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | code_point >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | code_point >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | code_point >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (code_point >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 4;
}

bool is_valid_utf8(const unsigned char* bytes, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        const Utf8Char c = next_utf8(bytes + at, length - at);
        if (!c.valid) {
            return false;
        }
        at += c.length;
    }
    return true;
}

std::size_t copy_whole_characters(const char* text, std::size_t length, char* out,
                                  std::size_t capacity)
{
    if (capacity == 0) {
        return 0;
    }
    // No room for the whole text and its terminator: back over the bytes
    // that continue the character which did not fit.
    const bool cut = length >= capacity;
    std::size_t copied = cut ? capacity - 1 : length;
    if (cut) {
        // text[copied] is the first byte left out; while it continues a character, the cut moves
        // back towards that character's start. Bytes 61 C3 A9 with capacity 3: copied begins at 2,
        // A9 moves it to 1, C3 stops it, and only 61 is kept.
        while (copied > 0 && (static_cast<unsigned char>(text[copied]) & 0xC0u) == 0x80u) {
            --copied;
        }
    }
    for (std::size_t i = 0; i < copied; ++i) {
        out[i] = text[i];
    }
    out[copied] = '\0';
    return copied;
}
