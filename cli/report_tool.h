// The report tool: reads its command line and runs the mode it names (the
// report of files, --since, --history, --watch), or prints the help or the
// version. Returns the mode's exit code; 2 for bad usage.
#pragma once

#include <string>
#include <vector>

int run_report_tool(const std::vector<std::string>& arguments);
