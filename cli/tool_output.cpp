/*
 * Passes the tool's lines on to the system layer, turning a failed write into an error line and
 * the exit code FAILED.
 */
#include "cli/tool_output.h"

#include "cli/system.h"

std::string shown_text(std::string text)
{
    for (char& c : text) {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative chars and turn into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            c = '?';
        }
    }
    return text;
}

void report_error(const std::string& what)
{
    write_error_line(std::string(PROGRAM) + ": " + shown_text(what));
}

int print(const std::string& text, bool cp932, int code)
{
    std::string error;
    if (!write_output(text, cp932, error)) {
        report_error("cannot write the output: " + error);
        return FAILED;
    }
    return code;
}
