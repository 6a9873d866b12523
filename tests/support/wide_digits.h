// A wide value as a string of its full digits, for the tests that compare
// counts and ratings as text ("-23058430081399521280").
#pragma once

#include <string>

#include "report/figure_text.h"
#include "report/wide_integer.h"

inline std::string digits(WideInteger value)
{
    char text[NUMBER_TEXT_SIZE];
    write_full_digits(value, text);
    return text;
}
