/*
 * Builds, parses and orders file names that carry a UTC time. Writing turns seconds into a stamp
 * and strips its separators; reading checks the fixed parts first, then the stamp, then the
 * number, and reports where the digits lie instead of their value. Comparing reads both names this
 * way first, so a name that fails the parse is ordered by its plain bytes. No state is kept
 * between calls, and the keys used in comparing point into the caller's names.
 */
#include "report/kept_name.h"

#include "report/utc_time.h"

namespace {

constexpr char PREFIX[] = "Rating-";
constexpr char SUFFIX[] = ".sav";
constexpr std::size_t PREFIX_LENGTH = sizeof PREFIX - 1;
constexpr std::size_t SUFFIX_LENGTH = sizeof SUFFIX - 1;
// "Rating-YYYYMMDDTHHMMSSZ": what a kept name has before its number or ".sav".
constexpr std::size_t STAMP_END = PREFIX_LENGTH + 16;

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Reads `length` bytes at `at` without a bound of its own, so the caller must have checked that
// they are there.
bool has_text(const unsigned char* at, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (at[i] != static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}

// The value of `count` digits at `at`, or -1 when one is not a digit.
std::int64_t digits_value(const unsigned char* at, std::size_t count)
{
    // At most four digits are passed here, so the value cannot overflow.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!is_digit(at[i])) {
            return -1;
        }
        value = value * 10 + (at[i] - '0');
    }
    return value;
}

// The time of "YYYYMMDDTHHMMSSZ" at `at`, or -1 when it is no real time of
// the years 1970 ... 9999.
std::int64_t stamp_time(const unsigned char* at)
{
    if (at[8] != 'T' || at[15] != 'Z') {
        return -1;
    }
    const std::int64_t year = digits_value(at, 4);
    const std::int64_t month = digits_value(at + 4, 2);
    const std::int64_t day = digits_value(at + 6, 2);
    const std::int64_t hour = digits_value(at + 9, 2);
    const std::int64_t minute = digits_value(at + 11, 2);
    const std::int64_t second = digits_value(at + 13, 2);
    // A field that is not digits came back as -1 and must be caught before the casts below, which
    // would turn it into a huge unsigned value. The year's test covers its -1 too.
    if (year < 1970 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return -1;
    }
    const CivilTime time = {year,
                            static_cast<unsigned>(month),
                            static_cast<unsigned>(day),
                            static_cast<unsigned>(hour),
                            static_cast<unsigned>(minute),
                            static_cast<unsigned>(second)};
    std::int64_t seconds = 0;
    // The fields are only known to be digits so far; the conversion's refusal is what turns away a
    // day such as 30 February. Times from 1970 on are not negative, which leaves -1 free to mean
    // failure.
    return seconds_from_civil(time, &seconds) ? seconds : -1;
}

// A name as the order reads it: the bytes it groups by (for a kept name,
// the name without its number: `head` then ".sav"), then its number's
// digits (none for the first).
struct NameKey {
    const unsigned char* head;
    std::size_t head_length;
    const unsigned char* tail;
    std::size_t tail_length;
    const unsigned char* number;
    std::size_t number_length;
};

NameKey name_key(const unsigned char* name, std::size_t length)
{
    const KeptName kept = read_kept_name(name, length);
    // A kept name without a number already is its own group's bytes, so it goes whole into `head`
    // like any other name, and its empty number puts it first in the group.
    if (!kept.kept || kept.number_length == 0) {
        return {name, length, nullptr, 0, nullptr, 0};
    }
    return {name,
            STAMP_END,
            reinterpret_cast<const unsigned char*>(SUFFIX),
            SUFFIX_LENGTH,
            name + kept.number_at,
            kept.number_length};
}

// `i` must be below the two lengths' sum; with an empty tail the null `tail` is then never read.
unsigned char key_byte(const NameKey& key, std::size_t i)
{
    return i < key.head_length ? key.head[i] : key.tail[i - key.head_length];
}

} // namespace

std::size_t write_kept_name(std::int64_t seconds, std::uint32_t number, char* out,
                            std::size_t capacity)
{
    // Room for '-' and the ten digits of 4294967295.
    char number_text[11];
    std::size_t number_length = 0;
    if (number >= 2) {
        char reversed[10];
        std::size_t count = 0;
        // Division yields the last digit first: 12 is stored as '2', '1' and copied out backwards
        // below.
        for (std::uint32_t rest = number; rest > 0; rest /= 10) {
            reversed[count++] = static_cast<char>('0' + rest % 10);
        }
        number_text[number_length++] = '-';
        while (count > 0) {
            number_text[number_length++] = reversed[--count];
        }
    }
    const std::size_t length = KEPT_NAME_LENGTH + number_length;
    char stamp[UTC_TIME_TEXT_LENGTH];
    // Both refusals come before the first write to `out`, so a failed call leaves it untouched.
    if (capacity < length || write_utc_time(seconds, stamp, sizeof stamp) == 0) {
        return 0;
    }
    // YYYY-MM-DDTHH:MM:SSZ without its separators.
    constexpr std::size_t STAMP_PLACES[16] = {0,  1,  2,  3,  5,  6,  8,  9,
                                              10, 11, 12, 14, 15, 17, 18, 19};
    std::size_t at = 0;
    for (std::size_t i = 0; i < PREFIX_LENGTH; ++i) {
        out[at++] = PREFIX[i];
    }
    // Skips offsets 4, 7, 13 and 16, the dashes and colons; 'T' and 'Z' stay, as stamp_time
    // expects them.
    for (const std::size_t place : STAMP_PLACES) {
        out[at++] = stamp[place];
    }
    for (std::size_t i = 0; i < number_length; ++i) {
        out[at++] = number_text[i];
    }
    for (std::size_t i = 0; i < SUFFIX_LENGTH; ++i) {
        out[at++] = SUFFIX[i];
    }
    return at;
}

KeptName read_kept_name(const unsigned char* name, std::size_t length)
{
    const KeptName not_kept = {false, 0, 0, 0};
    // The length test must stay first: it guarantees the bytes that the prefix, suffix and stamp
    // checks read.
    if (length < KEPT_NAME_LENGTH || !has_text(name, PREFIX, PREFIX_LENGTH) ||
        !has_text(name + length - SUFFIX_LENGTH, SUFFIX, SUFFIX_LENGTH)) {
        return not_kept;
    }
    const std::int64_t time = stamp_time(name + PREFIX_LENGTH);
    if (time < 0) {
        return not_kept;
    }
    if (length == KEPT_NAME_LENGTH) {
        return {true, time, 0, 0};
    }
    // "-N": N >= 2, no leading zero.
    const std::size_t number_at = STAMP_END + 1;
    // The length is at least 28 here, so this cannot wrap; at 28 it is 0.
    const std::size_t number_length = length - SUFFIX_LENGTH - number_at;
    // The length test turns away "Z-.sav", which has a dash but no digits and would otherwise pass
    // as a name without a number.
    if (name[STAMP_END] != '-' || length < KEPT_NAME_LENGTH + 2 || name[number_at] == '0' ||
        (number_length == 1 && name[number_at] == '1')) {
        return not_kept;
    }
    // The digits are checked but never converted, so a number too long for an integer type is
    // still accepted.
    for (std::size_t i = 0; i < number_length; ++i) {
        if (!is_digit(name[number_at + i])) {
            return not_kept;
        }
    }
    return {true, time, number_at, number_length};
}

int compare_file_names(const unsigned char* a, std::size_t a_length, const unsigned char* b,
                       std::size_t b_length)
{
    const NameKey left = name_key(a, a_length);
    const NameKey right = name_key(b, b_length);
    const std::size_t left_length = left.head_length + left.tail_length;
    const std::size_t right_length = right.head_length + right.tail_length;
    // Plain bytes would put "Z-2.sav" before "Z.sav", since '-' is below '.'. With the number left
    // out both give the same 27 bytes, and the number decides.
    for (std::size_t i = 0; i < left_length && i < right_length; ++i) {
        const unsigned char l = key_byte(left, i);
        const unsigned char r = key_byte(right, i);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    if (left_length != right_length) {
        return left_length < right_length ? -1 : 1;
    }
    // Numbers without leading zeros: the shorter is the smaller.
    if (left.number_length != right.number_length) {
        return left.number_length < right.number_length ? -1 : 1;
    }
    for (std::size_t i = 0; i < left.number_length; ++i) {
        if (left.number[i] != right.number[i]) {
            return left.number[i] < right.number[i] ? -1 : 1;
        }
    }
    return 0;
}
