#include "rating/integrity.h"

#include "rating/check_table.h"
#include "rating/rating_image.h"

std::uint32_t byte_sum(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += bytes[i];
    }
    return total;
}

std::uint32_t rating_check_value(const unsigned char* bytes)
{
    return rating_check_value(bytes, CHECK_VALUE_SPAN);
}

namespace {

// The reflected CRC-32 table (polynomial 0xEDB88320). Its entries are linear
// in the index (T[a ^ b] = T[a] ^ T[b]): entries b ... 2b-1 are T[b] XOR the
// entries before b. Built per call in a few hundred operations, it keeps
// 1 KiB of table out of the program file.
constexpr void fill_check_table(std::uint32_t (&table)[256])
{
    table[0] = 0;
    for (std::uint32_t b = 1; b < 256; b <<= 1) {
        std::uint32_t w = b;
        for (int bit = 0; bit < 8; ++bit) {
            w = (w & 1u) != 0 ? (w >> 1) ^ 0xEDB88320u : w >> 1;
        }
        for (std::uint32_t j = 0; j < b; ++j) {
            table[b + j] = w ^ table[j];
        }
    }
}

constexpr bool check_table_is_filled_right()
{
    std::uint32_t table[256]{};
    fill_check_table(table);
    for (std::uint32_t n = 0; n < 256; ++n) {
        if (table[n] != CHECK_TABLE[n]) {
            return false;
        }
    }
    return true;
}
static_assert(check_table_is_filled_right());

} // namespace

std::uint32_t rating_check_value(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t table[256];
    fill_check_table(table);
    // The term XORed in at every step is fixed (T[255] >> 8), not the
    // register shifted right as in the published CRC-32.
    const std::uint32_t step_term = table[255] >> 8;
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        r = table[(r ^ bytes[i]) & 0xFFu] ^ step_term;
    }
    return ~r;
}
