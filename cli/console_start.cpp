#include "cli/console_start.h"

#include "cli/options.h"
#include "cli/report_tool.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"

namespace {

// What a player who double-clicked the tool wants to know, before the
// report, in as few lines as a console of 80 columns needs: the report's
// first line then stays on a console of 25 rows.
constexpr const char* GUIDE[] = {
    "quillmere-report shows the record in Rating.sav beside it. Commands:",
    "  quillmere-report --history kept                 the record over time, in kept",
    "  quillmere-report --watch Rating.sav --keep kept  follows the game as you play",
    "  quillmere-watch.cmd      the same, and the figures for streaming in overlay",
    "--help lists every option. The report of Rating.sav:",
};

void show_guide()
{
    std::string text;
    for (const char* line : GUIDE) {
        text += std::string(line) + LINE_END;
    }
    print(text, false, VALID);
}

void show_where_looked()
{
    print("Looked for Rating.sav in " + current_folder() + LINE_END, false, VALID);
}

} // namespace

int run_started(const std::vector<std::string>& arguments)
{
    Options options;
    std::string ignored;
    const bool parsed = parse_options(arguments, options, ignored);
    // Asked by a script (quillmere-watch.cmd) whose window closes with it.
    const bool pause = parsed && options.pause;
    if (!alone_on_console()) {
        const int code = run_report_tool(arguments);
        if (pause) {
            wait_for_enter();
        }
        return code;
    }
    const bool watching = parsed && options.watch.has_value();
    if (arguments.empty()) {
        show_guide();
    }
    const int code = run_report_tool(arguments);
    if (arguments.empty() && code == FAILED) {
        show_where_looked();
    }
    if (!watching || pause) {
        wait_for_enter();
    }
    return code;
}
