/*
 * Parses the command line once and hands the options to one mode; help and version print directly,
 * and what the mode returns becomes the exit code.
 */
#include "cli/report_tool.h"

#include "cli/history/history_tool.h"
#include "cli/options.h"
#include "cli/record/file_report.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"
#include "cli/watch/watch.h"

#ifndef QUILLMERE_VERSION
#define QUILLMERE_VERSION "unknown"
#endif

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
    // The order of these tests decides when more than one is set: history comes before watch, and
    // watch before since.
    if (options.history) {
        return run_history(options);
    }
    if (options.watch) {
        return run_watch(options);
    }
    if (options.since) {
        return run_compare(options);
    }
    return run_show_files(options);
}
