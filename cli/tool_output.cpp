#include "cli/tool_output.h"

#include "cli/system.h"

void report_error(std::string what)
{
    for (char& c : what) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            c = '?';
        }
    }
    write_error_line(std::string(PROGRAM) + ": " + what);
}

int print(const std::string& text, bool cp932, int code)
{
    if (!write_output(text, cp932)) {
        report_error("cannot write the output");
        return FAILED;
    }
    return code;
}
