#include "app/program_directory.h"

namespace {

bool is_separator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool is_ascii_letter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

void program_folder(const char16_t* command_line, char16_t (&folder)[PROGRAM_FOLDER_SIZE])
{
    const bool quoted = command_line[0] == u'"';
    const char16_t* const path = quoted ? command_line + 1 : command_line;

    std::size_t i = 0;
    std::size_t last_separator = 0;
    bool has_separator = false;
    // A longer path is cut here on purpose: the program looks at its first
    // 260 units at most, all that the buffer holds, and a separator beyond
    // them does not count.
    while (i < PROGRAM_PATH_LIMIT) {
        const char16_t c = path[i];
        if (c == u'\0' || c == u'"' || (c == u' ' && !quoted)) {
            break;
        }
        folder[i] = c;
        if (is_separator(c)) {
            last_separator = i;
            has_separator = true;
        }
        ++i;
    }
    folder[i] = u'\0';

    if (!has_separator) {
        folder[0] = u'\0';
        return;
    }
    // "C:" alone would name the drive's current folder, and "" nothing, so a
    // root keeps its separator.
    const bool is_root = last_separator == 0 ||
                         (last_separator == 2 && folder[1] == u':' && is_ascii_letter(folder[0]));
    folder[is_root ? last_separator + 1 : last_separator] = u'\0';
}
