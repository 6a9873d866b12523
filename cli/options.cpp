#include "cli/options.h"

#include <cstddef>

namespace {

enum class Option { check, json, since, encoding, help, version };

struct OptionRow {
    Option option;
    const char* name;
    const char* value; // the value's name, or null for a flag
    const char* help;
};

const OptionRow OPTIONS[] = {
    {Option::check, "--check", nullptr, "only check the file: valid, or why not"},
    {Option::json, "--json", nullptr, "the figures (or with --check the reason) as JSON"},
    {Option::since, "--since", "OLD", "what changed since the older file OLD"},
    {Option::encoding, "--encoding", "NAME",
     "utf-8 (the default) or cp932, the report's own bytes"},
    {Option::help, "--help", nullptr, "show this help"},
    {Option::version, "--version", nullptr, "show the version"},
};

const OptionRow* find_option(const std::string& name)
{
    for (const OptionRow& row : OPTIONS) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

bool apply(const OptionRow& row, const std::string& value, Options& options, std::string& error)
{
    switch (row.option) {
    case Option::check:
        options.check = true;
        break;
    case Option::json:
        options.json = true;
        break;
    case Option::since:
        options.since = value;
        options.has_since = true;
        break;
    case Option::encoding:
        if (value == "cp932") {
            options.cp932 = true;
        } else if (value == "utf-8" || value == "utf8") {
            options.cp932 = false;
        } else {
            error = "unknown encoding '" + value + "' (utf-8 or cp932)";
            return false;
        }
        break;
    case Option::help:
        options.help = true;
        break;
    case Option::version:
        options.version = true;
        break;
    }
    return true;
}

} // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    std::vector<std::string> files;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRow* row = find_option(name);
        if (row == nullptr) {
            error = "unknown option '" + name + "'";
            return false;
        }
        std::string value;
        if (row->value == nullptr) {
            if (equals != std::string::npos) {
                error = "option '" + name + "' takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = "option '" + name + "' needs a value " + row->value;
            return false;
        }
        if (!apply(*row, value, options, error)) {
            return false;
        }
    }
    if (files.size() > 1) {
        error = "one file at most, not " + std::to_string(files.size());
        return false;
    }
    if (!files.empty()) {
        options.file = files[0];
    }
    if (options.check && options.has_since) {
        error = "--check and --since cannot be used together";
        return false;
    }
    if (options.json && options.cp932) {
        error = "JSON is always UTF-8: --encoding=cp932 does not go with --json";
        return false;
    }
    return true;
}

std::string help_text(const char* line_end)
{
    std::string text = std::string("usage: quillmere-report [OPTION]... [FILE]") + line_end +
                       "Shows the rating file FILE (default Rating.sav in the current folder) "
                       "as the report window does." +
                       line_end + line_end;
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string("  ") + row.name;
        if (row.value != nullptr) {
            left += std::string(" ") + row.value;
        }
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += left + row.help + line_end;
    }
    text += std::string(line_end) + "FILE - reads standard input." + line_end +
            "Exit status: 0 valid (or the comparison shown), 1 the file is invalid (the "
            "default figures are shown), 2 the file cannot be read or bad usage." +
            line_end;
    return text;
}
