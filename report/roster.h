// The thirteen character slots the report knows: slot k shows characters[k].
#pragma once

#include <cstddef>

// The same names in UTF-8, for the tool and the page, are in
// report/roster_utf8.h: the window, which shows these, links none of them.
struct RosterSlot {
    const char* name; // display name, code page 932
};

inline constexpr std::size_t ROSTER_SIZE = 13;

// Slots 0 ... 9 make up the average rating; slot 11 is shown but not averaged.
inline constexpr std::size_t AVERAGED_SLOTS = 10;

// Slots 10 and 12 are hidden; the other eleven are shown (SHOWN_SLOTS).
inline constexpr std::size_t SHOWN_SLOT_COUNT = 11;

// Constant-initialised (roster.cpp says constinit), so no start-up code fills
// it. Built without thread-safe statics (the browser's module), clang-tidy
// takes this declaration for a dynamic initialisation.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const RosterSlot ROSTER[ROSTER_SIZE];

// The shown slots in report order, for every loop over them.
inline constexpr std::size_t SHOWN_SLOTS[SHOWN_SLOT_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
