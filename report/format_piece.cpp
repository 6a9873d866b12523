/*
 * Walks a format string once, copying plain characters and handing each conversion's value to a
 * helper that pads it and writes it through a TextWriter bounded by the one static buffer. Values
 * are matched to conversions by a running index. Since every piece shares that buffer, a caller
 * must use a piece or save it with copy_piece before formatting the next, and two threads must not
 * format at once.
 */
#include "report/format_piece.h"

#include "report/fixed_decimal.h"
#include "report/text_writer.h"
#include "report/utf8_text.h"

namespace {

// The one buffer all pieces are formatted into.
char piece_buffer[PIECE_BUFFER_SIZE];

void put_padding(TextWriter& writer, char pad, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        put(writer, pad);
    }
}

// The sign counts toward the width and goes before zeros but after spaces: -42 in width 5 has
// length 3 and padding 2, giving "-0042" or "  -42".
void put_integer(TextWriter& writer, WideInteger value, std::size_t width, bool zero_pad)
{
    char digits[WIDE_DIGITS_MAX];
    const std::size_t count = wide_decimal_digits(value, digits);
    const std::size_t length = count + (value.negative ? 1 : 0);
    const std::size_t padding = width > length ? width - length : 0;
    if (!zero_pad) {
        put_padding(writer, ' ', padding);
    }
    if (value.negative) {
        put(writer, '-');
    }
    if (zero_pad) {
        put_padding(writer, '0', padding);
    }
    for (std::size_t i = 0; i < count; ++i) {
        put(writer, digits[i]);
    }
}

void put_real(TextWriter& writer, double value, int decimals, std::size_t width, bool zero_pad)
{
    char text[FIXED_DECIMAL_MAX_LENGTH];
    const std::size_t length = write_fixed_decimal(value, decimals, text, sizeof text);
    const std::size_t padding = width > length ? width - length : 0;
    std::size_t i = 0;
    // Takes the sign out ahead of the zeros, so -1.5 with one decimal in width 6 becomes "-001.5";
    // i then makes the last loop skip it.
    if (zero_pad && length > 0 && text[0] == '-') {
        put(writer, text[i++]);
    }
    put_padding(writer, zero_pad ? '0' : ' ', padding);
    for (; i < length; ++i) {
        put(writer, text[i]);
    }
}

void put_text(TextWriter& writer, const char* text, std::size_t width)
{
    const std::size_t length = text_length(text);
    put_padding(writer, ' ', width > length ? width - length : 0);
    ::put_text(writer, text);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal field number, saturating so a long run of digits cannot
// overflow; no field needs more than the buffer holds.
std::size_t read_number(const char*& at)
{
    std::size_t number = 0;
    while (is_digit(*at)) {
        number = number * 10 + static_cast<std::size_t>(*at++ - '0');
        // Capping after each digit means the next step reaches at most 5129, and the result always
        // fits the int that decimals is cast to.
        if (number > PIECE_BUFFER_SIZE) {
            number = PIECE_BUFFER_SIZE;
        }
    }
    return number;
}

} // namespace

// A %s value must not point into an earlier piece, because this call overwrites that text while
// reading it.
ReportPiece format_piece_values(const char* format, const PieceValue* values, std::size_t count)
{
    // The buffer's last byte is kept for the terminator.
    TextWriter writer{piece_buffer, piece_buffer + PIECE_BUFFER_SIZE - 1};
    std::size_t next = 0;
    const char* at = format;
    while (*at != '\0') {
        if (*at != '%') {
            put(writer, *at++);
            continue;
        }
        const char* const start = at++;
        const bool zero_pad = *at == '0';
        if (zero_pad) {
            ++at;
        }
        const std::size_t width = read_number(at);
        // Applies when the format has no point; a point without digits gives 0 decimals.
        int decimals = 6;
        if (*at == '.') {
            ++at;
            decimals = static_cast<int>(read_number(at));
        }
        const char conversion = *at;
        // Tested before at moves on, since a step past the terminator would send the loop beyond
        // the format.
        if (conversion == '\0') {
            // A lone '%' at the end stays as written.
            for (const char* c = start; c < at; ++c) {
                put(writer, *c);
            }
            break;
        }
        ++at;
        // Null once the values run out. A value of the wrong kind is still used up, so later
        // conversions keep their own.
        const PieceValue* value = next < count ? &values[next] : nullptr;
        switch (conversion) {
        case '%':
            put(writer, '%');
            break;
        case 'd':
            ++next;
            if (value != nullptr && value->kind == PieceValue::Kind::integer) {
                put_integer(writer, value->integer, width, zero_pad);
            }
            break;
        case 'f':
            ++next;
            if (value != nullptr && value->kind == PieceValue::Kind::real) {
                put_real(writer, value->real, decimals, width, zero_pad);
            }
            break;
        case 's':
            ++next;
            if (value != nullptr && value->kind == PieceValue::Kind::text &&
                value->text != nullptr) {
                put_text(writer, value->text, width);
            }
            break;
        default:
            // Not a conversion this formatter knows: shown as written.
            for (const char* c = start; c < at; ++c) {
                put(writer, *c);
            }
            break;
        }
    }
    *writer.at = '\0';
    return {piece_buffer, static_cast<std::size_t>(writer.at - piece_buffer)};
}

std::size_t copy_piece(ReportPiece piece, char* out, std::size_t capacity)
{
    return copy_whole_characters(piece.text, piece.length, out, capacity);
}
