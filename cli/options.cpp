#include "cli/options.h"

#include <cstddef>

namespace {

enum class Option {
    check,
    json,
    since,
    history,
    csv,
    watch,
    keep,
    interval,
    overlay,
    language,
    encoding,
    help,
    version
};

inline constexpr std::size_t OPTION_COUNT = 13;

struct OptionRow {
    Option option;
    const char* name;
    const char* short_name; // or null
    const char* value;      // the value's name, or null for a flag
    const char* help;
};

constexpr OptionRow OPTIONS[] = {
    {Option::check, "--check", nullptr, nullptr, "only check each file: valid, or why not"},
    {Option::json, "--json", nullptr, nullptr, "the figures (or with --check the reason) as JSON"},
    {Option::since, "--since", nullptr, "OLD", "what changed since the older file OLD"},
    {Option::history, "--history", nullptr, nullptr,
     "the record over time from copies: each PATH a file or a folder of .sav files"},
    {Option::csv, "--csv", nullptr, nullptr, "the history as CSV, for spreadsheets"},
    {Option::watch, "--watch", nullptr, "FILE",
     "follow FILE while the game writes it, until interrupted"},
    {Option::keep, "--keep", nullptr, "DIR", "with --watch, keep each new snapshot in DIR"},
    {Option::interval, "--interval", nullptr, "SECONDS",
     "with --watch, how often to look at the file (default 1, at least 0.01)"},
    {Option::overlay, "--overlay", nullptr, "DIR",
     "with --watch, the figures as files for a streaming program, in DIR"},
    {Option::language, "--language", nullptr, "ja|en",
     "the overlay's words: ja (the default) or en"},
    {Option::encoding, "--encoding", nullptr, "NAME",
     "utf-8 (the default) or cp932, the report's own bytes"},
    {Option::help, "--help", "-h", nullptr, "show this help"},
    {Option::version, "--version", nullptr, nullptr, "show the version"},
};
static_assert(sizeof OPTIONS / sizeof OPTIONS[0] == OPTION_COUNT);

// row_of finds an option's row by its place in the table.
constexpr bool rows_in_option_order()
{
    for (std::size_t i = 0; i < OPTION_COUNT; ++i) {
        if (static_cast<std::size_t>(OPTIONS[i].option) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rows_in_option_order());

// Options that do not go together: the first of a pair given with the second.
struct Conflict {
    Option first;
    Option second;
};

const Conflict CONFLICTS[] = {
    {Option::check, Option::since},   {Option::history, Option::watch},
    {Option::history, Option::since}, {Option::watch, Option::since},
    {Option::history, Option::check}, {Option::watch, Option::check},
    {Option::csv, Option::json},
};

// Options that mean something only beside another.
struct Requirement {
    Option option;
    Option needs;
};

const Requirement REQUIREMENTS[] = {
    {Option::keep, Option::watch},    {Option::interval, Option::watch},
    {Option::overlay, Option::watch}, {Option::language, Option::overlay},
    {Option::csv, Option::history},
};

const OptionRow& row_of(Option option)
{
    return OPTIONS[static_cast<std::size_t>(option)];
}

const OptionRow* find_option(const std::string& name)
{
    for (const OptionRow& row : OPTIONS) {
        if (name == row.name || (row.short_name != nullptr && name == row.short_name)) {
            return &row;
        }
    }
    return nullptr;
}

// ASCII letters folded to lower case: encoding names are case-insensitive.
std::string lower_case(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// "1", "0.05", "2.5": decimal digits with at most one point, no sign or
// exponent; digits past the sixth decimal are dropped (below a microsecond).
bool parse_seconds(const std::string& text, std::uint64_t& microseconds)
{
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1000000;
    bool point = false;
    bool digits = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        digits = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (!point) {
            if (whole > LONGEST_INTERVAL / 1000000) {
                whole = LONGEST_INTERVAL; // past the longest: refused below
                continue;
            }
            whole = whole * 10 + digit;
        } else if (scale > 1) {
            scale /= 10;
            fraction += digit * scale;
        }
    }
    if (!digits) {
        return false;
    }
    microseconds =
        whole > LONGEST_INTERVAL / 1000000 ? LONGEST_INTERVAL + 1 : whole * 1000000 + fraction;
    return true;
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
    case Option::history:
        options.history = true;
        break;
    case Option::csv:
        options.csv = true;
        break;
    case Option::watch:
        options.watch = value;
        options.has_watch = true;
        break;
    case Option::keep:
        options.keep = value;
        options.has_keep = true;
        break;
    case Option::interval:
        if (!parse_seconds(value, options.interval_microseconds)) {
            error = "--interval takes seconds as a decimal number ('" + value + "')";
            return false;
        }
        if (options.interval_microseconds < SHORTEST_INTERVAL ||
            options.interval_microseconds > LONGEST_INTERVAL) {
            error = "--interval is at least 0.01 and at most 86400 seconds ('" + value + "')";
            return false;
        }
        break;
    case Option::overlay:
        options.overlay = value;
        options.has_overlay = true;
        break;
    case Option::language: {
        const std::string name = lower_case(value);
        if (name != "ja" && name != "en") {
            error = "unknown language '" + value + "' (ja or en)";
            return false;
        }
        options.language = name == "en" ? Language::english : Language::japanese;
        break;
    }
    case Option::encoding: {
        const std::string name = lower_case(value);
        if (name == "cp932") {
            options.cp932 = true;
        } else if (name == "utf-8" || name == "utf8") {
            options.cp932 = false;
        } else {
            error = "unknown encoding '" + value + "' (utf-8 or cp932)";
            return false;
        }
        break;
    }
    case Option::help:
        options.help = true;
        break;
    case Option::version:
        options.version = true;
        break;
    }
    return true;
}

// The files each mode takes, standard input at most once, no empty names.
bool check_files(Options& options, std::string& error)
{
    std::vector<const std::string*> names;
    for (const std::string& file : options.files) {
        names.push_back(&file);
    }
    if (options.has_since) {
        names.push_back(&options.since);
    }
    if (options.has_watch) {
        names.push_back(&options.watch);
    }
    if (options.has_keep) {
        if (options.keep == "-") {
            error = "--keep takes a folder, not standard input";
            return false;
        }
        names.push_back(&options.keep);
    }
    if (options.has_overlay) {
        if (options.overlay == "-") {
            error = "--overlay takes a folder, not standard input";
            return false;
        }
        names.push_back(&options.overlay);
    }
    std::size_t standard_inputs = 0;
    for (const std::string* name : names) {
        if (name->empty()) {
            error = "an empty file name";
            return false;
        }
        standard_inputs += *name == "-" ? 1 : 0;
    }
    if (standard_inputs > 1) {
        error = "standard input ('-') can be read only once";
        return false;
    }
    if (options.has_watch) {
        if (!options.files.empty()) {
            error =
                "--watch follows one FILE, its value; no other file ('" + options.files[0] + "')";
            return false;
        }
        if (options.watch == "-") {
            error = "--watch follows a file, not standard input";
            return false;
        }
        return true;
    }
    if (options.history) {
        if (options.files.empty()) {
            error = "--history needs a file or a folder (PATH...)";
            return false;
        }
        if (standard_inputs > 0) {
            error = "--history reads files and folders, not standard input";
            return false;
        }
        return true;
    }
    if (options.has_since) {
        if (options.files.size() != 1) {
            error = options.files.empty() ? "--since OLD needs the newer FILE too"
                                          : "--since OLD compares one FILE, not " +
                                                std::to_string(options.files.size());
            return false;
        }
        return true;
    }
    if (options.files.empty()) {
        options.files.emplace_back("Rating.sav");
    }
    return true;
}

} // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    bool given[OPTION_COUNT] = {};
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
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
        bool& seen = given[static_cast<std::size_t>(row->option)];
        if (seen) {
            error = "option '" + std::string(row->name) + "' given twice";
            return false;
        }
        seen = true;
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
    if (options.help || options.version) {
        return true;
    }
    for (const Conflict& conflict : CONFLICTS) {
        if (given[static_cast<std::size_t>(conflict.first)] &&
            given[static_cast<std::size_t>(conflict.second)]) {
            error = std::string(row_of(conflict.first).name) + " and " +
                    row_of(conflict.second).name + " cannot be used together";
            return false;
        }
    }
    for (const Requirement& requirement : REQUIREMENTS) {
        if (given[static_cast<std::size_t>(requirement.option)] &&
            !given[static_cast<std::size_t>(requirement.needs)]) {
            error = std::string(row_of(requirement.option).name) + " goes only with " +
                    row_of(requirement.needs).name;
            return false;
        }
    }
    if (options.cp932 && (options.json || options.csv)) {
        error = std::string(options.json ? "JSON" : "CSV") +
                " is always UTF-8: --encoding=cp932 does not go with " +
                (options.json ? "--json" : "--csv");
        return false;
    }
    return check_files(options, error);
}

std::string help_text(const char* line_end)
{
    std::string text = std::string("usage: quillmere-report [OPTION]... [FILE]...") + line_end +
                       "       quillmere-report --since OLD [--json] FILE" + line_end +
                       "       quillmere-report --history [--csv | --json] PATH..." + line_end +
                       "       quillmere-report --watch FILE [--keep DIR] [--interval SECONDS] "
                       "[--json]" +
                       line_end + "                       [--overlay DIR [--language ja|en]]" +
                       line_end +
                       "Shows the rating file FILE (default Rating.sav in the current folder) "
                       "as the report window does." +
                       line_end + line_end;
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string("  ") + row.name;
        if (row.short_name != nullptr) {
            left = std::string("  ") + row.short_name + ", " + row.name;
        }
        if (row.value != nullptr) {
            left += std::string(" ") + row.value;
        }
        left.resize(left.size() < 22 ? 22 : left.size() + 1, ' ');
        text += left + row.help + line_end;
    }
    text += std::string(line_end) + "FILE - reads standard input. Nothing is written, except by " +
            "--keep and --overlay, into their DIR." + line_end +
            "Exit status: 0 valid (or the comparison shown), 1 a file is invalid or skipped (the "
            "default figures are shown), 2 a file cannot be read or bad usage." +
            line_end;
    return text;
}
