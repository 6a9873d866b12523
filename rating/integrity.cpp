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

std::uint32_t rating_check_value(const unsigned char* bytes, std::size_t count)
{
    // The term XORed in at every step is fixed (T[255] >> 8), not the
    // register shifted right as in the published CRC-32.
    constexpr std::uint32_t step_term = CHECK_TABLE[255] >> 8;
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        r = CHECK_TABLE[(r ^ bytes[i]) & 0xFFu] ^ step_term;
    }
    return ~r;
}
