// The thirteen character slots the report knows: slot k shows characters[k].
#pragma once

#include <cstddef>

struct RosterSlot {
    const char* name; // display name, code page 932
    bool shown;
};

inline constexpr std::size_t ROSTER_SIZE = 13;

// Slots 0 ... 9 make up the average rating; slot 11 is shown but not averaged.
inline constexpr std::size_t AVERAGED_SLOTS = 10;

// Slots 10 and 12 are hidden; the other eleven are shown.
inline constexpr std::size_t SHOWN_SLOT_COUNT = 11;

extern const RosterSlot ROSTER[ROSTER_SIZE];
