#include "cli/report_tool.h"

#include "cli/options.h"
#include "cli/system.h"
#include "cli/views.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/record_counts.h"

#ifndef QUILLMERE_VERSION
#define QUILLMERE_VERSION "unknown"
#endif

namespace {

constexpr char PROGRAM[] = "quillmere-report";
constexpr int VALID = 0;
constexpr int INVALID = 1;
constexpr int FAILED = 2;

struct Input {
    std::string path;
    unsigned char bytes[RATING_IMAGE_SIZE];
    std::size_t count;
    RatingCheck check;
};

// One line whatever a file name holds: control characters show as '?'.
void report_error(std::string what)
{
    for (char& c : what) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            c = '?';
        }
    }
    write_error_line(std::string(PROGRAM) + ": " + what);
}

bool read(const std::string& path, Input& input)
{
    input.path = path;
    std::string reason;
    if (!read_input(path, input.bytes, input.count, reason)) {
        report_error(path + ": " + reason);
        return false;
    }
    input.check = check_rating_bytes(input.bytes, input.count);
    return true;
}

bool is_valid(const Input& input)
{
    return input.check.reason == RatingCheckReason::valid;
}

RatingImage image_of(const Input& input)
{
    return rating_image_after_check(input.bytes, input.check);
}

void append_piece(ReportPiece piece, void* context)
{
    static_cast<std::string*>(context)->append(piece.text, piece.length);
}

// The report's code page 932 bytes as given, or as UTF-8 with this system's
// line ends.
std::string report_output(const RatingImage& image, bool cp932)
{
    std::string text;
    build_report(image, append_piece, &text);
    if (cp932) {
        return text;
    }
    const std::string utf8 = utf8_from_cp932(text);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t end = utf8.find("\r\n", at);
        if (end == std::string::npos) {
            out.append(utf8, at, std::string::npos);
            break;
        }
        out.append(utf8, at, end - at);
        out += LINE_END;
        at = end + 2;
    }
    return out;
}

int print(const std::string& text, bool cp932, int code)
{
    if (!write_output(text, cp932)) {
        report_error("cannot write the output");
        return FAILED;
    }
    return code;
}

int compare(const Input& older, const Input& newer, const Options& options)
{
    for (const Input* input : {&older, &newer}) {
        if (!is_valid(*input)) {
            report_error(input->path + ": invalid, cannot compare: " + check_line(input->check));
            return INVALID;
        }
    }
    const RecordFigures change =
        figures_difference(record_figures(image_of(newer)), record_figures(image_of(older)));
    if (options.json) {
        return print(changes_json(change), false, VALID);
    }
    return print(changes_text(change, LINE_END, options.cp932), options.cp932, VALID);
}

} // namespace

int run_report_tool(const std::vector<std::string>& arguments)
{
    Options options;
    std::string usage_error;
    if (!parse_options(arguments, options, usage_error)) {
        report_error(usage_error + " (see --help)");
        return FAILED;
    }
    if (options.help) {
        return print(help_text(LINE_END), false, VALID);
    }
    if (options.version) {
        return print(std::string(PROGRAM) + " " + QUILLMERE_VERSION + LINE_END, false, VALID);
    }

    Input newer{};
    Input older{};
    if (!read(options.file, newer)) {
        return FAILED;
    }
    if (options.has_since) {
        if (!read(options.since, older)) {
            return FAILED;
        }
        return compare(older, newer, options);
    }

    const int code = is_valid(newer) ? VALID : INVALID;
    if (options.check) {
        if (options.json) {
            return print(check_json(newer.check), false, code);
        }
        return print(check_line(newer.check) + LINE_END, false, code);
    }
    const RatingImage image = image_of(newer);
    const int printed = options.json
                            ? print(figures_json(newer.check, record_figures(image)), false, code)
                            : print(report_output(image, options.cp932), options.cp932, code);
    if (printed == INVALID) {
        report_error(newer.path +
                     ": invalid, the default figures are shown: " + check_line(newer.check));
    }
    return printed;
}
