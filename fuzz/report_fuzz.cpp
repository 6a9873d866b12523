// The report over any image (the input, cut or zero-padded to 1396 bytes):
// every piece fits the shared buffer and ends at its length; the 26 pieces
// come in their fixed order and shape; and every number reads back as the
// value it stands for. Integers are read out of the text and compared with the
// image's fields; the average with one worked out here; each percentage with
// text made here by a different route (the shortest-exact std::to_chars at 17
// significant digits, then rounding those decimal digits half away from
// zero). Words nothing shows (header_aux, the integrity words, extra words,
// records 10 and 12 ... 19) are then scrambled: the report must not change.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// A decimal integer as sign and digits, leading zeros gone ("0" for zero).
struct Decimal {
    bool negative;
    std::string digits;
    bool operator==(const Decimal&) const = default;
};

#ifdef __SIZEOF_INT128__
using Widest = __int128;
#else
using Widest = long long;
#endif

Decimal decimal_of(Widest value)
{
    Decimal decimal{value < 0, ""};
    // Digits from the remainder's magnitude, so the most negative value works.
    do {
        const int digit = static_cast<int>(value % 10);
        decimal.digits.insert(decimal.digits.begin(), static_cast<char>('0' + std::abs(digit)));
        value /= 10;
    } while (value != 0);
    return decimal;
}

// What one conversion of a piece must show.
struct Expected {
    enum class Kind { integer, percent, text, unchecked } kind;
    Decimal integer;
    std::string text; // the percentage's text, or the name
};

Expected integer_value(Widest value)
{
    return {Expected::Kind::integer, decimal_of(value), {}};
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

Expected percent_value(std::int32_t numerator, std::int32_t total, int decimals)
{
    return {Expected::Kind::percent, {}, percent_text(numerator, total, decimals)};
}

Expected text_value(const char* text)
{
    return {Expected::Kind::text, {}, text};
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Where reading a piece has got to.
struct Cursor {
    const std::string& piece;
    std::size_t at;
    const char* what;
};

bool next_is(const Cursor& cursor, char c)
{
    return cursor.at < cursor.piece.size() && cursor.piece[cursor.at] == c;
}

bool next_is_digit(const Cursor& cursor)
{
    return cursor.at < cursor.piece.size() && is_digit(cursor.piece[cursor.at]);
}

void expect_byte(Cursor& cursor, char c)
{
    FUZZ_CHECK(next_is(cursor, c), cursor.what);
    ++cursor.at;
}

// One conversion of a format: %d, %Nd, %0Nd, %.Nf or %s.
struct Conversion {
    bool zero_pad;
    std::size_t width;
    int decimals;
    char kind;
};

Conversion read_conversion(const char*& format)
{
    Conversion conversion{false, 0, 0, '\0'};
    conversion.zero_pad = *format == '0';
    if (conversion.zero_pad) {
        ++format;
    }
    while (is_digit(*format)) {
        conversion.width = conversion.width * 10 + static_cast<std::size_t>(*format++ - '0');
    }
    if (*format == '.') {
        ++format;
        conversion.decimals = *format++ - '0';
    }
    conversion.kind = *format++;
    return conversion;
}

// Space padding first, then the sign, then zero padding and the digits: the
// value must be the expected one, padded exactly to the width and never cut.
void expect_integer(Cursor& cursor, const Conversion& conversion, const Decimal& expected)
{
    const std::size_t start = cursor.at;
    std::size_t spaces = 0;
    while (!conversion.zero_pad && next_is(cursor, ' ')) {
        ++spaces;
        ++cursor.at;
    }
    const bool negative = next_is(cursor, '-');
    if (negative) {
        ++cursor.at;
    }
    const std::size_t digits_start = cursor.at;
    while (next_is_digit(cursor)) {
        ++cursor.at;
    }
    FUZZ_CHECK(cursor.at > digits_start, cursor.what);
    Decimal shown{negative, cursor.piece.substr(digits_start, cursor.at - digits_start)};
    std::size_t zeros = 0;
    while (shown.digits.size() > 1 && shown.digits[0] == '0') {
        shown.digits.erase(shown.digits.begin());
        ++zeros;
    }
    FUZZ_CHECK(conversion.zero_pad || zeros == 0, cursor.what);
    FUZZ_CHECK(shown == expected, cursor.what);
    const std::size_t natural = shown.digits.size() + (negative ? 1 : 0);
    const std::size_t padding = conversion.zero_pad ? zeros : spaces;
    const std::size_t width = conversion.width;
    FUZZ_CHECK(padding == (width > natural ? width - natural : 0), cursor.what);
    FUZZ_CHECK(cursor.at - start == (width > natural ? width : natural), cursor.what);
}

// A sign, digits, the point and exactly the conversion's decimals, which must
// read as the expected text.
void expect_real(Cursor& cursor, const Conversion& conversion, const std::string& expected)
{
    const std::size_t start = cursor.at;
    if (next_is(cursor, '-')) {
        ++cursor.at;
    }
    while (next_is_digit(cursor)) {
        ++cursor.at;
    }
    expect_byte(cursor, '.');
    for (int i = 0; i < conversion.decimals; ++i) {
        FUZZ_CHECK(next_is_digit(cursor), cursor.what);
        ++cursor.at;
    }
    FUZZ_CHECK(cursor.piece.substr(start, cursor.at - start) == expected, cursor.what);
}

// Reads `piece` against `format`: literal bytes must be there as written, and
// each conversion must show its expected value in the conversion's shape.
void match_piece(const std::string& piece, const char* format, const std::vector<Expected>& values,
                 const char* what)
{
    Cursor cursor{piece, 0, what};
    std::size_t next = 0;
    for (const char* f = format; *f != '\0';) {
        if (*f != '%' || f[1] == '%') {
            expect_byte(cursor, *f);
            f += *f == '%' ? 2 : 1;
            continue;
        }
        ++f;
        const Conversion conversion = read_conversion(f);
        FUZZ_CHECK(next < values.size(), "more conversions than values");
        const Expected& expected = values[next++];
        switch (conversion.kind) {
        case 's':
            FUZZ_CHECK(piece.compare(cursor.at, expected.text.size(), expected.text) == 0, what);
            cursor.at += expected.text.size();
            break;
        case 'f':
            expect_real(cursor, conversion, expected.text);
            break;
        case 'd':
            expect_integer(cursor, conversion, expected.integer);
            break;
        default:
            FUZZ_CHECK(false, "conversion the check does not know");
        }
    }
    FUZZ_CHECK(next == values.size(), "fewer conversions than values");
    FUZZ_CHECK(cursor.at == piece.size(), what);
}

// Over records 0 ... 9: the base rating without battles, else the sum of
// rating x battles over the sum of battles, truncated toward zero.
bool reference_average(const RatingImage& image, Widest& average)
{
    Widest battles = 0;
    Widest weighted = 0;
    for (int k = 0; k < 10; ++k) {
        const CharacterRecord& record = image.characters[k];
        battles += record.battles;
#ifdef __SIZEOF_INT128__
        weighted += Widest{record.rating} * record.battles;
#else
        // Without 128-bit integers (32-bit targets) only the sums that fit
        // 64 bits are checked.
        long long product = 0;
        if (__builtin_mul_overflow(static_cast<long long>(record.rating), record.battles,
                                   &product) ||
            __builtin_add_overflow(weighted, product, &weighted)) {
            return false;
        }
#endif
    }
    average = battles == 0 ? 1500 : weighted / battles;
    return true;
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
    match_piece(pieces[0], OVERALL_FORMAT,
                {integer_value(header.total_battles), integer_value(header.total_wins),
                 integer_value(header.total_losses), integer_value(header.total_draws),
                 integer_value(header.total_disconnects)},
                "overall line");
    match_piece(pieces[1], WIN_RATE_FORMAT,
                {percent_value(header.total_wins, header.total_battles, 2)}, "win rate");
    Widest average = 0;
    const Expected average_value = reference_average(image, average)
                                       ? integer_value(average)
                                       : Expected{Expected::Kind::unchecked, {}, {}};
    if (average_value.kind == Expected::Kind::integer) {
        match_piece(pieces[2], AVERAGE_FORMAT, {average_value}, "average rating");
    }
    FUZZ_CHECK(pieces[3] == "\r\n", "empty line");

    // Slots 10 and 12 are never listed; slot 11 is, after slot 9.
    constexpr std::size_t shown_slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    std::size_t piece = 4;
    for (const std::size_t slot : shown_slots) {
        const CharacterRecord& record = image.characters[slot];
        // Losses before draws, although the record keeps draws first.
        match_piece(pieces[piece++], SLOT_COUNTS_FORMAT,
                    {integer_value(record.battles), integer_value(record.wins),
                     integer_value(record.losses), integer_value(record.draws),
                     integer_value(record.rating)},
                    "slot counts");
        match_piece(
            pieces[piece++], SLOT_SHARE_FORMAT,
            {percent_value(record.battles, header.total_battles, 1), text_value(ROSTER[slot].name)},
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
