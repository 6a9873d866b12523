// Runs a program to its end in a given folder, with standard output and
// standard error caught, for tests of command-line programs.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int exit_code; // -1 when the program could not be started
    std::string output;
    std::string errors;
};

// `arguments` are UTF-8 and reach the program unchanged; standard input is
// empty. The captured streams land in files beside `folder` (its name with
// "-output", "-errors", "-input" added) while it runs.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder);
