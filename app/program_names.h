// The names other programs know this one by: the title of its window and the
// name of the mutex that keeps it to one copy.
#pragma once

inline constexpr char WINDOW_TITLE[] = "Quillmere for Calvessa v1.10";
inline constexpr char MUTEX_NAME[] = "Marlox mutex";
