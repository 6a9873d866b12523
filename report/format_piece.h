// printf-style formatting of report pieces into the one shared buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/wide_integer.h"

inline constexpr std::size_t PIECE_BUFFER_SIZE = 512;

// A formatted piece: `text` is NUL-terminated, at most 511 bytes, and lives in
// the shared buffer, so it is valid only until the next piece is formatted.
struct ReportPiece {
    const char* text;
    std::size_t length;
};

// One value for a conversion. Integers of any width go to %d, doubles to %f,
// texts to %s.
struct PieceValue {
    enum class Kind : unsigned char { integer, real, text } kind;
    WideInteger integer;
    double real;
    const char* text;
};

inline PieceValue piece_value(std::int32_t value)
{
    return {PieceValue::Kind::integer, to_wide_integer(value), 0.0, nullptr};
}
inline PieceValue piece_value(WideInteger value)
{
    return {PieceValue::Kind::integer, value, 0.0, nullptr};
}
inline PieceValue piece_value(double value)
{
    return {PieceValue::Kind::real, {}, value, nullptr};
}
inline PieceValue piece_value(const char* value)
{
    return {PieceValue::Kind::text, {}, 0.0, value};
}

// Formats `format` with `values` into the shared buffer and returns it.
// Conversions: %d, %Nd (right-aligned in N places), %0Nd (zero-padded, a
// minus sign taking one place), %.Nf (see write_fixed_decimal), %s and %%.
// No thousands separators; a number wider than its field is shown whole. A
// conversion without a value of its kind shows nothing. Output past 511
// bytes is cut, so nothing is ever written past the buffer.
ReportPiece format_piece_values(const char* format, const PieceValue* values, std::size_t count);

// Copies the piece, UTF-8 or ASCII, into `out` with a terminator, cut to
// whole characters as copy_whole_characters cuts; returns the bytes copied.
// Nothing is written when `capacity` is 0.
std::size_t copy_piece(ReportPiece piece, char* out, std::size_t capacity);

template <typename... Values> ReportPiece format_piece(const char* format, Values... values)
{
    if constexpr (sizeof...(Values) == 0) {
        return format_piece_values(format, nullptr, 0);
    } else {
        const PieceValue list[] = {piece_value(values)...};
        return format_piece_values(format, list, sizeof...(Values));
    }
}
