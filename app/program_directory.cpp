#include "app/program_directory.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

void program_folder(const char* command_line, LeadByteTest is_lead_byte,
                    char (&folder)[PROGRAM_FOLDER_SIZE])
{
    const bool quoted = command_line[0] == '"';
    const char* const path = quoted ? command_line + 1 : command_line;

    std::size_t i = 0;
    std::size_t last_separator = 0;
    bool has_separator = false;
    while (i < PROGRAM_PATH_LIMIT) {
        const char c = path[i];
        if (c == '\0') {
            break;
        }
        if (is_lead_byte(static_cast<unsigned char>(c))) {
            // The pair is copied whole; its second byte may be 0x5C, which is
            // not a backslash here.
            folder[i] = c;
            folder[i + 1] = path[i + 1];
            if (path[i + 1] == '\0') {
                ++i;
                break;
            }
            i += 2;
            continue;
        }
        if (c == '"' || (c == ' ' && !quoted)) {
            break;
        }
        folder[i] = c;
        if (is_separator(c)) {
            last_separator = i;
            has_separator = true;
        }
        ++i;
    }
    folder[i] = '\0';

    if (!has_separator) {
        folder[0] = '\0';
        return;
    }
    // "C:" alone would name the drive's current folder, and "" nothing, so a
    // root keeps its separator.
    const bool is_root = last_separator == 0 ||
                         (last_separator == 2 && folder[1] == ':' && is_ascii_letter(folder[0]));
    folder[is_root ? last_separator + 1 : last_separator] = '\0';
}
