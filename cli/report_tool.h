// The report tool: reads the file(s) named on the command line and prints the
// report, the check, the figures or the changes. Returns the exit code: 0
// valid (or the changes printed), 1 a file was read but is invalid, 2 a file
// could not be read, the output could not be written, or bad usage.
#pragma once

#include <string>
#include <vector>

int run_report_tool(const std::vector<std::string>& arguments);
