// The tool started by a player rather than from a prompt: from Explorer, or
// by a file dropped on it, it is alone on its console, which closes when it
// ends. Then it waits for Enter before it ends, so that its output or its
// error can be read; started with no arguments it also says what it is and
// which commands a player wants.
#pragma once

#include <string>
#include <vector>

// run_report_tool(arguments), and when alone on its console: with no
// arguments, the commands a player wants first, then the report, then where
// it looked for Rating.sav if it was not there; then, but after --watch
// (ended by Ctrl+C or by closing the window), a wait for Enter. With
// --pause, a wait for Enter at the end whatever started it, after a
// watch's summary too. Returns the tool's exit code.
int run_started(const std::vector<std::string>& arguments);
