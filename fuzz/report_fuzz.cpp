// The report over any image (the input, cut or zero-padded to 1396 bytes):
// every piece fits the shared buffer and ends at its length, and each of the
// 26 pieces is, byte for byte, the text made here by other routes: the
// integers by the C library's printf, the average by exact arithmetic of its
// own (the same on every target), each percentage by a conversion of its own
// (the shortest-exact std::to_chars at 17 significant digits, then rounding
// those decimal digits half away from zero), the names from the roster. Words
// nothing shows (header_aux, the integrity words, extra words, records 10 and
// 12 ... 19) are then scrambled: the report must not change.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "rating/rating_image.h"
#include "report/build_report.h"
#include "report/report_text.h"
#include "report/roster.h"

namespace {

using Pieces = std::vector<std::string>;

void collect_piece(ReportPiece piece, void* context)
{
    FUZZ_CHECK(piece.text != nullptr, "piece without text");
    FUZZ_CHECK(piece.length <= 511, "piece longer than the buffer holds");
    FUZZ_CHECK(piece.text[piece.length] == '\0', "piece not terminated at its length");
    FUZZ_CHECK(std::strlen(piece.text) == piece.length, "NUL inside a piece");
    static_cast<Pieces*>(context)->emplace_back(piece.text, piece.length);
}

Pieces report_of(const RatingImage& image)
{
    Pieces pieces;
    build_report(image, collect_piece, &pieces);
    return pieces;
}

// The C library's printf into a string.
__attribute__((format(printf, 1, 2))) std::string printed(const char* format, ...)
{
    char text[512];
    std::va_list values;
    va_start(values, format);
    const int length = std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) < sizeof text, "reference text");
    return {text, static_cast<std::size_t>(length)};
}

// `format` with its one `conversion` made "%s", for a value whose text is
// made here rather than by printf.
std::string with_text_for(const char* format, const std::string& conversion)
{
    std::string text = format;
    const std::size_t at = text.find(conversion);
    FUZZ_CHECK(at != std::string::npos && text.find(conversion, at + 1) == std::string::npos,
               "the format has the conversion once");
    return text.replace(at, conversion.size(), "%s");
}

// The percentage's text: numerator / total (as a float) * 100 in double
// precision, its 17 significant digits, rounded at `decimals` places half
// away from zero. Zero total battles show as zero.
std::string percent_text(std::int32_t numerator, std::int32_t total, int decimals)
{
    const double value = total == 0 ? 0.0
                                    : static_cast<double>(numerator) /
                                          static_cast<double>(static_cast<float>(total)) * 100.0;
    std::string text = std::signbit(value) ? "-" : "";

    // d.dddddddddddddddde±x: 17 digits, so value = digits * 10^(x - 16).
    char scientific[64];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific, 16);
    FUZZ_CHECK(written.ec == std::errc{}, "reference digits");
    const std::string form(scientific, written.ptr);
    std::string digits = form.substr(0, 1) + form.substr(2, 16);
    const int exponent = std::stoi(form.substr(form.find('e') + 1));

    // units = value * 10^decimals, as digits, rounded at the point.
    const int shift = exponent - 16 + decimals;
    std::string units;
    if (shift >= 0) {
        units = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const int keep = static_cast<int>(digits.size()) + shift;
        const bool round_up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
        units = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (round_up) {
            std::size_t i = units.size();
            while (i > 0 && units[i - 1] == '9') {
                units[--i] = '0';
            }
            if (i == 0) {
                units.insert(units.begin(), '1');
            } else {
                ++units[i - 1];
            }
        }
    }
    while (units.size() > 1 && units[0] == '0') {
        units.erase(units.begin());
    }
    if (units.size() < static_cast<std::size_t>(decimals) + 1) {
        units.insert(0, static_cast<std::size_t>(decimals) + 1 - units.size(), '0');
    }
    const std::size_t point = units.size() - static_cast<std::size_t>(decimals);
    text += units.substr(0, point);
    if (decimals > 0) {
        text += "." + units.substr(point);
    }
    return text;
}

// A signed integer of 128 bits in two's complement, as four 32-bit limbs,
// least significant first: room for the sum of ten products of 32-bit words.
using Limbs = std::array<std::uint32_t, 4>;

void add_to(Limbs& sum, std::int64_t term)
{
    const auto bits = static_cast<std::uint64_t>(term);
    const std::uint32_t sign = term < 0 ? 0xFFFFFFFFu : 0;
    const Limbs addend = {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32),
                          sign, sign};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += std::uint64_t{sum[i]} + addend[i];
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
}

bool is_negative(const Limbs& value)
{
    return (value[3] >> 31) != 0;
}

Limbs negated(Limbs value)
{
    for (std::uint32_t& limb : value) {
        limb = ~limb;
    }
    add_to(value, 1);
    return value;
}

bool is_zero(const Limbs& value)
{
    return value == Limbs{};
}

// magnitude / divisor (0 < divisor < 2^63), one bit at a time from the top.
Limbs divided(const Limbs& magnitude, std::uint64_t divisor, std::uint64_t& remainder)
{
    Limbs quotient{};
    remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const std::size_t limb = static_cast<std::size_t>(bit) / 32;
        const int place = bit % 32;
        remainder = remainder << 1 | (magnitude[limb] >> place & 1u);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient[limb] |= 1u << place;
        }
    }
    return quotient;
}

// Over records 0 ... 9: the base rating without battles, else the sum of
// rating x battles over the sum of battles, truncated toward zero. The
// average piece is printf's when the value fits an int; wider values have
// more digits than the field, so their text is the sign and the digits.
std::string average_piece(const RatingImage& image)
{
    std::int64_t battles = 0;
    Limbs weighted{};
    for (int k = 0; k < 10; ++k) {
        const CharacterRecord& record = image.characters[k];
        battles += record.battles;
        add_to(weighted, std::int64_t{record.rating} * record.battles);
    }
    if (battles == 0) {
        return printed(AVERAGE_FORMAT, 1500);
    }
    const bool negative = is_negative(weighted) != (battles < 0);
    const Limbs magnitude = is_negative(weighted) ? negated(weighted) : weighted;
    const auto divisor = static_cast<std::uint64_t>(battles < 0 ? -battles : battles);
    std::uint64_t remainder = 0;
    Limbs quotient = divided(magnitude, divisor, remainder);

    const std::uint32_t int_limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    if (quotient[1] == 0 && quotient[2] == 0 && quotient[3] == 0 && quotient[0] <= int_limit) {
        const std::int64_t value = negative ? -std::int64_t{quotient[0]} : quotient[0];
        return printed(AVERAGE_FORMAT, static_cast<int>(value));
    }
    std::string digits;
    while (!is_zero(quotient)) {
        std::uint64_t digit = 0;
        quotient = divided(quotient, 10, digit);
        digits.insert(digits.begin(), static_cast<char>('0' + digit));
    }
    return printed(with_text_for(AVERAGE_FORMAT, "%04d").c_str(),
                   ((negative ? "-" : "") + digits).c_str());
}

// The piece's bytes readable on one line: printable ASCII as it is, the rest
// as \xHH.
std::string readable(const std::string& piece)
{
    constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += hex_digits[byte >> 4];
            text += hex_digits[byte & 0xFu];
        }
    }
    return text;
}

void expect_piece(const std::string& shown, const std::string& expected, const char* what)
{
    if (shown != expected) {
        std::fprintf(stderr, "%s:\n  shown:    %s\n  expected: %s\n", what, readable(shown).c_str(),
                     readable(expected).c_str());
    }
    FUZZ_CHECK(shown == expected, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RatingImage image{};
    std::memcpy(&image, data, size < sizeof image ? size : sizeof image);

    const Pieces pieces = report_of(image);
    // Overall line, win rate, average, empty line, two for each shown slot.
    FUZZ_CHECK(pieces.size() == 26, "number of pieces");

    const RatingHeader& header = image.header;
    expect_piece(pieces[0],
                 printed(OVERALL_FORMAT, header.total_battles, header.total_wins,
                         header.total_losses, header.total_draws, header.total_disconnects),
                 "overall line");
    expect_piece(pieces[1],
                 printed(with_text_for(WIN_RATE_FORMAT, "%.2f").c_str(),
                         percent_text(header.total_wins, header.total_battles, 2).c_str()),
                 "win rate");
    expect_piece(pieces[2], average_piece(image), "average rating");
    expect_piece(pieces[3], "\r\n", "empty line");

    // Slots 10 and 12 are never listed; slot 11 is, after slot 9.
    constexpr std::size_t shown_slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    const std::string share_format = with_text_for(SLOT_SHARE_FORMAT, "%.1f");
    std::size_t piece = 4;
    for (const std::size_t slot : shown_slots) {
        const CharacterRecord& record = image.characters[slot];
        // Losses before draws, although the record keeps draws first.
        expect_piece(pieces[piece++],
                     printed(SLOT_COUNTS_FORMAT, record.battles, record.wins, record.losses,
                             record.draws, record.rating),
                     "slot counts");
        expect_piece(pieces[piece++],
                     printed(share_format.c_str(),
                             percent_text(record.battles, header.total_battles, 1).c_str(),
                             ROSTER[slot].name),
                     "slot share");
    }

    // Scramble what is never shown; the report must stay as it was.
    RatingImage hidden = image;
    hidden.header.image_size = ~hidden.header.image_size;
    hidden.header.header_aux = ~hidden.header.header_aux;
    hidden.byte_sum = ~hidden.byte_sum;
    hidden.check_value = ~hidden.check_value;
    for (std::size_t k = 0; k < CHARACTER_COUNT; ++k) {
        CharacterRecord& record = hidden.characters[k];
        for (std::int32_t& word : record.extra) {
            word = ~word;
        }
        if (k == 10 || k >= 12) {
            record.rating = ~record.rating;
            record.battles = ~record.battles;
            record.wins = ~record.wins;
            record.draws = ~record.draws;
            record.losses = ~record.losses;
        }
    }
    FUZZ_CHECK(report_of(hidden) == pieces, "a hidden word changed the report");
    return 0;
}
