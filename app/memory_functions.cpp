// The memory and string functions the compiler emits calls to (structure
// copies, zeroed buffers, counting loops), for the program built without the
// C runtime; each behaves as its C library namesake. Built with
// -ffreestanding: otherwise the compiler would recognise these loops and turn
// them back into calls to the functions they define.
//
// What the shipped program calls, read from the link maps and a disassembly
// of quillmere.exe (GCC 12 and Clang 14, -Os with link-time optimisation):
// - GCC calls strlen only, once: it turns put_text's counting loop (a %s in
//   format_piece) into the call. It copies and clears structures inline
//   (rep movs, rep stos).
// - Clang calls memcpy and memset only: the rating image's copy and clearing
//   (1396 bytes, load_rating_image) and the fixed-decimal writer's big
//   numbers and digit buffer (164-byte copies, 152- and 349-byte clears). It
//   keeps put_text's loop a loop.
// memmove and memcmp are called by neither today. They are here because GCC
// and Clang both require a freestanding program to provide memcpy, memmove,
// memset and memcmp, and emit a call to any of them where they see fit (an
// overlapping copy, a structure comparison), so a change of code or flags may
// need them. A function nothing calls costs nothing: --gc-sections drops it
// (the GCC map lists it under the discarded sections).
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    while (count-- != 0) {
        *to++ = *from++;
    }
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to <= from || to >= from + count) {
        return memcpy(destination, source, count);
    }
    // The ranges overlap with the destination above: copy from the end.
    while (count-- != 0) {
        to[count] = from[count];
    }
    return destination;
}

void* memset(void* destination, int value, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    while (count-- != 0) {
        *to++ = static_cast<unsigned char>(value);
    }
    return destination;
}

int memcmp(const void* left, const void* right, std::size_t count)
{
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

std::size_t strlen(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}
}
