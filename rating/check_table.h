// The reflected CRC-32 table (polynomial 0xEDB88320), built at compile time.
#pragma once

#include <array>
#include <cstdint>

// Eight steps use up the index's eight bits, lowest first. Index 128 shifts down to 1 in seven
// steps, and the eighth shifts that 1 out, leaving 0xEDB88320 as entry 128.
constexpr std::array<std::uint32_t, 256> make_check_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t w = n;
        for (int bit = 0; bit < 8; ++bit) {
            w = (w & 1u) != 0 ? (w >> 1) ^ 0xEDB88320u : w >> 1;
        }
        table[n] = w;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> CHECK_TABLE = make_check_table();

static_assert(CHECK_TABLE[1] == 0x77073096u);
static_assert(CHECK_TABLE[255] == 0x2D02EF8Du);
