#include "app/program_directory.h"

#include <windows.h>

// Windows' wide text is UTF-16, as the walk reads it.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

void enter_program_directory(const wchar_t* command_line)
{
    char16_t folder[PROGRAM_FOLDER_SIZE];
    program_folder(reinterpret_cast<const char16_t*>(command_line), folder);
    if (folder[0] != u'\0') {
        // On failure the inherited folder stays.
        SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(folder));
    }
}
