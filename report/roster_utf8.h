// The roster's names in UTF-8, for the faces that write UTF-8 (the tool's
// text and JSON, the CSV, the page). A file of its own so that the window,
// which shows the code page 932 names alone, carries none of these.
#pragma once

#include <cstddef>

#include "report/roster.h"

// Slot `slot`'s name in UTF-8, the same name as ROSTER[slot].name; "" past
// the last slot.
const char* utf8_name(std::size_t slot);
