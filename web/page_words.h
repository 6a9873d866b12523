// The page's own words, in English and Japanese (UTF-8): its title, lead,
// file choosers and controls, headings, legend, charts and the sentences
// around a file's reason. A word with %s has a blank the page fills.
// The figures' names, the reasons and every label the tool shows too come
// from the record's words (report/record_words.h); the page asks for both
// by code.
#pragma once

#include <cstddef>

#include "report/language.h"

inline constexpr std::size_t PAGE_WORD_COUNT = 79;

// Row i: the page's word i, with its code (ASCII, no other page word's or
// record word's code) and its texts. Constant-initialised (page_words.cpp
// says constinit); built without thread-safe statics, clang-tidy takes this
// declaration for a dynamic initialisation.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const WordRow PAGE_WORDS[PAGE_WORD_COUNT];
