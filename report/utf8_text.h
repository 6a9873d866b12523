// Reading text that should be UTF-8 (file names from any system), so that
// what the faces write is always valid UTF-8; a text's length, and a text
// cut to fit a buffer without splitting a character.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Utf8Char {
    std::uint32_t code_point; // REPLACEMENT_CHARACTER for a bad sequence
    std::size_t length;       // bytes taken: 1 ... 4, at least 1 when any byte is left
    bool valid;               // false when the bytes taken were replaced
};

// The character at the start of `bytes` (`length` > 0). A valid sequence is
// the shortest form of a scalar value (no surrogates, nothing past
// U+10FFFF). Anything else is replaced by one U+FFFD per maximal subpart, as
// the Unicode Standard recommends and as browsers' and Python's decoders do:
// a byte that can begin no sequence, or a stray continuation byte, is one
// replacement; a sequence cut short by a byte that cannot continue it (or by
// the end) is one replacement for the bytes so far, and reading goes on at
// the byte that cut it. 0 bytes give {U+FFFD, 0, false}.
Utf8Char next_utf8(const unsigned char* bytes, std::size_t length);

// A character of a name as the tool's text and the CSV show it: a control
// character (U+0000 ... U+001F, U+007F ... U+009F: a line end, a tab, ESC)
// as '?', so that a name can neither break a line or a row nor command a
// terminal; a bad sequence (`c` as next_utf8 read it) as U+FFFD.
std::uint32_t shown_character(const Utf8Char& c);

// The UTF-8 of `code_point` (a scalar value) into `out`; returns 1 ... 4.
// A surrogate or a value past U+10FFFF writes U+FFFD.
std::size_t encode_utf8(std::uint32_t code_point, unsigned char (&out)[4]);

// True when all `length` bytes are valid UTF-8.
bool is_valid_utf8(const unsigned char* bytes, std::size_t length);

// The bytes of NUL-terminated `text` before its terminator.
constexpr std::size_t text_length(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

// Copies the `length` bytes of UTF-8 `text` into `out` with a terminator.
// A text longer than `capacity` - 1 bytes is cut before the character that
// does not fit, so a cut line is still whole characters. Nothing is written
// when `capacity` is 0. Returns the bytes copied before the terminator.
std::size_t copy_whole_characters(const char* text, std::size_t length, char* out,
                                  std::size_t capacity);
