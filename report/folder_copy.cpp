/*
 * Judges a file by its path text alone, first refusing a slash anywhere in it and then matching
 * its last four bytes.
 */
#include "report/folder_copy.h"

bool is_folder_copy(const unsigned char* path, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == '/') {
            return false;
        }
    }
    constexpr char END[] = ".sav";
    constexpr std::size_t END_LENGTH = sizeof END - 1;
    // Without this test the subtraction below would wrap for a name such as "a".
    if (length < END_LENGTH) {
        return false;
    }
    for (std::size_t i = 0; i < END_LENGTH; ++i) {
        const unsigned char c = path[length - END_LENGTH + i];
        const unsigned char lower =
            c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        if (lower != static_cast<unsigned char>(END[i])) {
            return false;
        }
    }
    return true;
}
