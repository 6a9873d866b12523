// The memory and string functions the compiler emits calls to (structure
// copies, zeroed buffers, counting loops), for the program built without the
// C runtime. Each behaves as its C library namesake.
#pragma once

#include <cstddef>

extern "C" {
void* memcpy(void* destination, const void* source, std::size_t count);
void* memmove(void* destination, const void* source, std::size_t count);
void* memset(void* destination, int value, std::size_t count);
int memcmp(const void* left, const void* right, std::size_t count);
std::size_t strlen(const char* text);
}
