#include "cli/record/file_report.h"

#include "cli/json.h"
#include "cli/record/record_views.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/record_counts.h"

namespace {

struct Input {
    std::string path;
    unsigned char bytes[RATING_IMAGE_SIZE];
    std::size_t count;
    RatingCheck check;
};

// Reads `path`; when it cannot be read, says why on standard error and, for
// JSON, as {"file", "error"} on standard output (JSON Lines when `one_a_line`).
bool read(const std::string& path, Input& input, const Options& options, bool one_a_line)
{
    input.path = path;
    std::string reason;
    if (!read_input(path, input.bytes, input.count, reason)) {
        report_error(path + ": " + reason);
        if (options.json) {
            print(json_document(unreadable_json(path, reason),
                                one_a_line ? JsonLayout::one_line : JsonLayout::pretty),
                  false, FAILED);
        }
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

} // namespace

int run_compare(const Options& options)
{
    Input newer;
    Input older;
    if (!read(options.files[0], newer, options, false) ||
        !read(*options.since, older, options, false)) {
        return FAILED;
    }
    for (const Input* input : {&older, &newer}) {
        if (!is_valid(*input)) {
            report_error(input->path + ": invalid, cannot compare: " + check_line(input->check));
            return INVALID;
        }
    }
    const RecordFigures before = record_figures(image_of(older));
    const RecordFigures after = record_figures(image_of(newer));
    const RecordFigures change = figures_difference(after, before);
    const int printed =
        options.json ? print(json_document(changes_json(change), JsonLayout::pretty), false, VALID)
                     : print(changes_text(change, LINE_END, options.cp932), options.cp932, VALID);
    // Fewer battles in the newer file: the two were most likely given the
    // other way round (in a history, where times say which is newer, a restart).
    if (after.overall.battles < before.overall.battles) {
        report_error(newer.path + " has fewer battles than " + older.path +
                     ": the files look swapped (--since OLD FILE)");
    }
    return printed;
}

namespace {

// What one file gives: its check, its figures as JSON, or its report; with
// several files each named, as their first member in JSON Lines or in a
// "==> FILE <==" line before the report.
int show(const Input& input, const Options& options, bool several, bool first)
{
    const int code = is_valid(input) ? VALID : INVALID;
    // With several files, JSON Lines: each object a line, its file first.
    const auto json_of = [&](JsonValue json) {
        if (!several) {
            return json_document(json, JsonLayout::pretty);
        }
        json.members.insert(json.members.begin(), {"file", json_written(json_string(input.path))});
        return json_document(json, JsonLayout::one_line);
    };
    if (options.check) {
        if (options.json) {
            return print(json_of(check_json(input.check)), false, code);
        }
        return print((several ? shown_text(input.path) + ": " : "") + check_line(input.check) +
                         LINE_END,
                     false, code);
    }
    const RatingImage image = image_of(input);
    std::string out;
    if (options.json) {
        out = json_of(figures_json(input.check, record_figures(image)));
    } else {
        if (several) {
            const char* line_end = options.cp932 ? "\r\n" : LINE_END;
            const std::string shown = shown_text(input.path);
            const std::string name = options.cp932 ? cp932_from_utf8(shown) : shown;
            out = (first ? "" : line_end) + ("==> " + name + " <==") + line_end;
        }
        out += report_output(image, options.cp932);
    }
    const int printed = print(out, !options.json && options.cp932, code);
    if (printed == INVALID) {
        report_error(input.path +
                     ": invalid, the default figures are shown: " + check_line(input.check));
    }
    return printed;
}

} // namespace

int run_show_files(const Options& options)
{
    const bool several = options.files.size() > 1;
    int code = VALID;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        Input input;
        int file_code = FAILED;
        if (read(options.files[i], input, options, several)) {
            file_code = show(input, options, several, i == 0);
        }
        code = file_code > code ? file_code : code;
    }
    return code;
}
