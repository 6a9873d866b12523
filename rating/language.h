// The languages the programs' words come in, for every table of words.
#pragma once

#include <cstddef>

enum class Language : unsigned char { english, japanese };

inline constexpr std::size_t LANGUAGE_COUNT = 2;
