// The languages the programs' words come in, and the shape of a row of
// words that every table of them shares.
#pragma once

#include <cstddef>

enum class Language : unsigned char { english, japanese };

inline constexpr std::size_t LANGUAGE_COUNT = 2;

// One word: its fixed ASCII code, the same in every language ("battles"),
// and its text in each language (UTF-8), in the order of Language.
struct WordRow {
    const char* code;
    const char* text[LANGUAGE_COUNT];
};

// The row's text in `language`; a language past the last gets the English
// text.
constexpr const char* text_in(const WordRow& row, Language language)
{
    const auto column = static_cast<std::size_t>(language);
    return row.text[column < LANGUAGE_COUNT ? column : 0];
}
