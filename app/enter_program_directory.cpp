#include "app/program_directory.h"

#include <windows.h>

namespace {

bool is_ansi_lead_byte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) != FALSE;
}

} // namespace

void enter_program_directory(const char* command_line)
{
    char folder[PROGRAM_FOLDER_SIZE];
    program_folder(command_line, is_ansi_lead_byte, folder);
    if (folder[0] != '\0') {
        SetCurrentDirectoryA(folder); // on failure the inherited folder stays
    }
}
