// The report tool's command line.
#pragma once

#include <string>
#include <vector>

struct Options {
    std::string file = "Rating.sav";
    std::string since; // the older file, when has_since
    bool has_since = false;
    bool check = false;
    bool json = false;
    bool cp932 = false; // --encoding=cp932
    bool help = false;
    bool version = false;
};

// Options in any order, before or after the file; "--" ends them. False with
// the reason in `error` for bad usage.
bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error);

// The help text, one option a line, from the same table the parser reads.
std::string help_text(const char* line_end);
