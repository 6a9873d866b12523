// The report's fixed texts, as code page 932 bytes (the readable text beside
// each). Multi-byte characters are spelled as byte escapes so the source stays
// ASCII and no compiler's execution character set can change them.
#pragma once

#include <cstddef>

// 通算成績 %d戦 %d勝 %d敗 %d分 %d切断   (no line break: the win rate follows)
inline constexpr char OVERALL_FORMAT[] = "\x92\xCA\x8E\x5A\x90\xAC\x90\xD1 %d\x90\xED %d\x8F\x9F "
                                         "%d\x94\x73 %d\x95\xAA %d\x90\xD8\x92\x66";

// 　　勝率:%.2f%%\r\n   (two full-width spaces first)
inline constexpr char WIN_RATE_FORMAT[] = "\x81\x40\x81\x40\x8F\x9F\x97\xA6:%.2f%%\r\n";

// 平均RP:%04d\r\n
inline constexpr char AVERAGE_FORMAT[] = "\x95\xBD\x8B\xCFRP:%04d\r\n";

inline constexpr char EMPTY_LINE[] = "\r\n";

// %4d戦 %4d勝 %4d敗 %4d分　RP:%04d   (a full-width space before RP)
inline constexpr char SLOT_COUNTS_FORMAT[] =
    "%4d\x90\xED %4d\x8F\x9F %4d\x94\x73 %4d\x95\xAA\x81\x40RP:%04d";

//  (%.1f%%)　%s\r\n   (a full-width space before the name)
inline constexpr char SLOT_SHARE_FORMAT[] = " (%.1f%%)\x81\x40%s\r\n";

// The conversions of the win rate and of a share within the pieces above, for
// figures that show those numbers exactly as the report does.
inline constexpr char WIN_RATE_CONVERSION[] = "%.2f";
inline constexpr char SHARE_CONVERSION[] = "%.1f";

constexpr bool holds_text(const char* text, const char* part)
{
    for (; *text != '\0'; ++text) {
        std::size_t i = 0;
        while (part[i] != '\0' && text[i] == part[i]) {
            ++i;
        }
        if (part[i] == '\0') {
            return true;
        }
    }
    return false;
}
static_assert(holds_text(WIN_RATE_FORMAT, WIN_RATE_CONVERSION));
static_assert(holds_text(SLOT_SHARE_FORMAT, SHARE_CONVERSION));
