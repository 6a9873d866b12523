#include "report/roster_utf8.h"

namespace {

// In slot order, as the roster's code page 932 names; in UTF-8, this file's
// encoding, which every compiler here keeps for narrow literals.
constexpr const char* UTF8_NAMES[ROSTER_SIZE] = {
    "鴇ヶ峰 瑛士", "鴇ヶ峰 千鶴",        "澪那",       "瑞葉",         "グラディナ", "ヴェルナ207",
    "ザルヴァ",    "リゼ・オルフェリア", "フェルミナ", "オルフェリア",
    "鴇ヶ峰 ", // hidden
    "鴇ヶ峰 葉月",
    "鴇ヶ峰 ", // hidden
};

} // namespace

const char* utf8_name(std::size_t slot)
{
    return slot < ROSTER_SIZE ? UTF8_NAMES[slot] : "";
}
