/*
 * Makes text fit to show and carries the exit code through the output: print returns the caller's
 * code unless writing fails, when it reports the error and returns FAILED instead.
 */
#include "cli/tool_output.h"

#include "cli/system/system.h"
#include "report/utf8_text.h"

std::string shown_text(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = next_utf8(bytes + at, text.size() - at);
        unsigned char encoded[4];
        shown.append(reinterpret_cast<const char*>(encoded),
                     encode_utf8(shown_character(c), encoded));
        // Advances by the bytes read, not those appended: a replaced character can differ in
        // length.
        at += c.length;
    }
    return shown;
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
