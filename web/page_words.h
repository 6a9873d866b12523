// The page's own words beside the reasons' words: its labels, headings and
// the sentences around the figures, in English and Japanese (UTF-8).
#pragma once

#include <cstddef>

struct PageWord {
    const char* code; // the page's fixed ASCII name for the word
    const char* english;
    const char* japanese;
};

extern const PageWord PAGE_WORDS[];
extern const std::size_t PAGE_WORD_COUNT;
