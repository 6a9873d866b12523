#include "report/roster.h"

// The hidden slots 10 and 12 carry the family name alone with its trailing
// ASCII space; one ASCII space separates family and given names. Each name
// is spelled twice: in code page 932 bytes for the report, and in UTF-8 (this
// file's encoding, which every compiler here keeps for narrow literals).
// clang-format off
constinit const RosterSlot ROSTER[ROSTER_SIZE] = {
    {"\x93\xBC\x83\x96\x95\xF4 \x89\x6C\x8E\x6D", "鴇ヶ峰 瑛士"},
    {"\x93\xBC\x83\x96\x95\xF4 \x90\xE7\x92\xDF", "鴇ヶ峰 千鶴"},
    {"\xE0\x59\x93\xDF", "澪那"},
    {"\x90\x90\x97\x74", "瑞葉"},
    {"\x83\x4F\x83\x89\x83\x66\x83\x42\x83\x69", "グラディナ"},
    {"\x83\x94\x83\x46\x83\x8B\x83\x69" "207", "ヴェルナ207"},
    {"\x83\x55\x83\x8B\x83\x94\x83\x40", "ザルヴァ"},
    {"\x83\x8A\x83\x5B\x81\x45\x83\x49\x83\x8B\x83\x74\x83\x46\x83\x8A\x83\x41", "リゼ・オルフェリア"},
    {"\x83\x74\x83\x46\x83\x8B\x83\x7E\x83\x69", "フェルミナ"},
    {"\x83\x49\x83\x8B\x83\x74\x83\x46\x83\x8A\x83\x41", "オルフェリア"},
    {"\x93\xBC\x83\x96\x95\xF4 ", "鴇ヶ峰 "}, // hidden
    {"\x93\xBC\x83\x96\x95\xF4 \x97\x74\x8C\x8E", "鴇ヶ峰 葉月"},
    {"\x93\xBC\x83\x96\x95\xF4 ", "鴇ヶ峰 "}, // hidden
};
// clang-format on
