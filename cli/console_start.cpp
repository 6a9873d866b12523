/*
 * Runs the report tool and, when the process is alone on its console, keeps the window open
 * afterwards. The arguments are parsed once beforehand only to learn whether a watch was asked
 * for; the run then gets the same arguments, the guide follows if there were none, and the wait
 * for Enter comes last so that everything printed can be read.
 */
#include "cli/console_start.h"

#include "cli/options.h"
#include "cli/report_tool.h"
#include "cli/system.h"
#include "cli/tool_output.h"

namespace {

// What a player who double-clicked the tool wants to know.
constexpr const char* GUIDE[] = {
    "",
    "quillmere-report shows the record and rating in the game's file Rating.sav.",
    "Put it beside Rating.sav, or run it from a command prompt there:",
    "  quillmere-report --history kept",
    "      the record over time, from the copies in the folder kept",
    "  quillmere-report --watch Rating.sav --keep kept",
    "      follows the game while you play and keeps each save in kept",
    "  quillmere-report --watch Rating.sav --keep kept --overlay overlay",
    "      the same, and the figures for a streaming program in the folder overlay",
    "quillmere-watch.cmd beside it starts the last one. --help lists every option.",
};

void show_guide(bool found)
{
    std::string text;
    if (!found) {
        text += "Looked for Rating.sav in " + current_folder() + LINE_END;
    }
    for (const char* line : GUIDE) {
        text += std::string(line) + LINE_END;
    }
    print(text, false, VALID);
}

} // namespace

int run_started(const std::vector<std::string>& arguments)
{
    if (!alone_on_console()) {
        return run_report_tool(arguments);
    }
    Options options;
    std::string ignored;
    // A failed parse counts as not watching, so the window still waits and the tool's output stays
    // readable.
    const bool watching = parse_options(arguments, options, ignored) && options.watch.has_value();
    const int code = run_report_tool(arguments);
    if (arguments.empty()) {
        show_guide(code != FAILED);
    }
    if (!watching) {
        wait_for_enter();
    }
    return code;
}
