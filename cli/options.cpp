#include "cli/options.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Option {
    check,
    json,
    since,
    history,
    csv,
    sessions,
    gap,
    watch,
    keep,
    interval,
    overlay,
    language,
    encoding,
    pause,
    help,
    version
};

inline constexpr std::size_t OPTION_COUNT = 16;

struct OptionRow {
    Option option;
    const char* name;
    const char* short_name; // or null
    const char* value;      // the value's name, or null for a flag
    const char* help;
    bool Options::*flag = nullptr;                       // set by a flag
    std::optional<std::string> Options::*text = nullptr; // a value kept as given
};

constexpr OptionRow OPTIONS[] = {
    {Option::check, "--check", nullptr, nullptr, "only check each file: valid, or why not",
     &Options::check},
    {Option::json, "--json", nullptr, nullptr, "the figures (or with --check the reason) as JSON",
     &Options::json},
    {Option::since, "--since", nullptr, "OLD", "what changed since the older file OLD", nullptr,
     &Options::since},
    {Option::history, "--history", nullptr, nullptr,
     "the record over time from copies: each PATH a file or a folder of .sav files",
     &Options::history},
    {Option::csv, "--csv", nullptr, nullptr, "the history as CSV, for spreadsheets", &Options::csv},
    {Option::sessions, "--sessions", nullptr, nullptr,
     "with --history, a row per session instead of per snapshot", &Options::sessions},
    {Option::gap, "--gap", nullptr, "HOURS",
     "with --history --sessions, --history --json or --watch, the hours without a snapshot "
     "that end a session (default 4, at least 0.01)"},
    {Option::watch, "--watch", nullptr, "FILE",
     "follow FILE while the game writes it, until interrupted", nullptr, &Options::watch},
    {Option::keep, "--keep", nullptr, "DIR", "with --watch, keep each new snapshot in DIR", nullptr,
     &Options::keep},
    {Option::interval, "--interval", nullptr, "SECONDS",
     "with --watch, seconds between looks (default 1, at least 0.01): each save left "
     "unchanged that long is reported"},
    {Option::overlay, "--overlay", nullptr, "DIR",
     "with --watch, the figures as files for a streaming program, in DIR", nullptr,
     &Options::overlay},
    {Option::language, "--language", nullptr, "ja|en",
     "the overlay's words: ja (the default) or en"},
    {Option::encoding, "--encoding", nullptr, "NAME",
     "utf-8 (the default) or cp932, the report's own bytes"},
    {Option::pause, "--pause", nullptr, nullptr,
     "wait for Enter before ending, after a watch's summary too (for a script's window)",
     &Options::pause},
    {Option::help, "--help", "-h", nullptr, "show this help", &Options::help},
    {Option::version, "--version", nullptr, nullptr, "show the version", &Options::version},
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
    {Option::csv, Option::json},      {Option::sessions, Option::json},
};

// Options that mean something only beside another.
struct Requirement {
    Option option;
    Option needs;
};

const Requirement REQUIREMENTS[] = {
    {Option::keep, Option::watch},    {Option::interval, Option::watch},
    {Option::overlay, Option::watch}, {Option::language, Option::overlay},
    {Option::csv, Option::history},   {Option::sessions, Option::history},
};

// The FILEs each mode takes besides its option's value, and whether
// standard input may be among them (or be the value). A report or check
// takes any number, standard input too.
struct FileRule {
    Option mode;
    std::size_t fewest;
    std::size_t most;
    bool standard_input;
    const char* too_few;           // the error, or null
    const char* too_many;          // the error, then the first file or the count
    const char* no_standard_input; // the error, or null
};

constexpr std::size_t ANY_NUMBER = static_cast<std::size_t>(-1);

const FileRule FILE_RULES[] = {
    {Option::watch, 0, 0, false, nullptr, "--watch follows one FILE, its value; no other file",
     "--watch follows a file, not standard input"},
    {Option::history, 1, ANY_NUMBER, false, "--history needs a file or a folder (PATH...)", nullptr,
     "--history reads files and folders, not standard input"},
    {Option::since, 1, 1, true, "--since OLD needs the newer FILE too",
     "--since OLD compares one FILE, not", nullptr},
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
// exponent, in millionths; digits past the sixth decimal are dropped. A
// whole part past `most` gives most + 1, for the caller to refuse.
bool parse_millionths(const std::string& text, std::uint64_t most, std::uint64_t& millionths)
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
            if (whole > most) {
                continue; // past the most: refused below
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
    millionths = whole > most ? (most + 1) * 1000000 : whole * 1000000 + fraction;
    return true;
}

// Any gap longer than the years 1970 ... 9999 ends no session: longer ones
// are taken as this many hours.
constexpr std::uint64_t LONGEST_GAP_HOURS = 100000000;

bool apply(const OptionRow& row, const std::string& value, Options& options, std::string& error)
{
    if (row.flag != nullptr) {
        options.*row.flag = true;
        return true;
    }
    if (row.text != nullptr) {
        options.*row.text = value;
        return true;
    }
    if (row.option == Option::interval) {
        if (!parse_millionths(value, LONGEST_INTERVAL / 1000000, options.interval_microseconds)) {
            error = "--interval takes seconds as a decimal number ('" + value + "')";
            return false;
        }
        if (options.interval_microseconds < SHORTEST_INTERVAL ||
            options.interval_microseconds > LONGEST_INTERVAL) {
            error = "--interval is at least 0.01 and at most 86400 seconds ('" + value + "')";
            return false;
        }
        return true;
    }
    if (row.option == Option::gap) {
        std::uint64_t millionths = 0;
        if (!parse_millionths(value, LONGEST_GAP_HOURS, millionths)) {
            error = "--gap takes hours as a decimal number ('" + value + "')";
            return false;
        }
        if (millionths < SHORTEST_GAP) {
            error = "--gap is at least 0.01 hours ('" + value + "')";
            return false;
        }
        // Whole seconds: a snapshot's time is one, so a gap of 36.36 s ends
        // a session where 37 s pass, as one of 36 s does.
        const std::uint64_t hours =
            millionths > LONGEST_GAP_HOURS * 1000000 ? LONGEST_GAP_HOURS * 1000000 : millionths;
        options.gap_seconds =
            static_cast<std::int64_t>(hours / 1000000 * 3600 + hours % 1000000 * 3600 / 1000000);
        return true;
    }
    const std::string name = lower_case(value);
    if (row.option == Option::language) {
        if (name != "ja" && name != "en") {
            error = "unknown language '" + value + "' (ja or en)";
            return false;
        }
        options.language = name == "en" ? Language::english : Language::japanese;
        return true;
    }
    // --encoding
    if (name == "cp932") {
        options.cp932 = true;
    } else if (name == "utf-8" || name == "utf8") {
        options.cp932 = false;
    } else {
        error = "unknown encoding '" + value + "' (utf-8 or cp932)";
        return false;
    }
    return true;
}

// The files of the mode given, by its rule; standard input at most once, no
// empty names, no folder from standard input.
bool check_files(const bool (&given)[OPTION_COUNT], Options& options, std::string& error)
{
    std::vector<const std::string*> names;
    for (const std::string& file : options.files) {
        names.push_back(&file);
    }
    for (const OptionRow& row : OPTIONS) {
        if (row.text != nullptr && (options.*row.text).has_value()) {
            names.push_back(&*(options.*row.text));
        }
    }
    // A DIR value is a folder written into, never standard input.
    for (const OptionRow& row : OPTIONS) {
        if (row.text != nullptr && std::string_view(row.value) == "DIR" &&
            options.*row.text == "-") {
            error = std::string(row.name) + " takes a folder, not standard input";
            return false;
        }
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
    for (const FileRule& rule : FILE_RULES) {
        if (!given[static_cast<std::size_t>(rule.mode)]) {
            continue;
        }
        const std::size_t count = options.files.size();
        if (count < rule.fewest) {
            error = rule.too_few;
        } else if (count > rule.most) {
            error = std::string(rule.too_many) + (rule.most == 0 ? " ('" + options.files[0] + "')"
                                                                 : " " + std::to_string(count));
        } else if (standard_inputs > 0 && !rule.standard_input) {
            error = rule.no_standard_input;
        }
        return error.empty();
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
            // "--watch --json" is an option forgotten, not a file named "--json".
            if (arguments[i + 1].rfind("--", 0) == 0) {
                const std::string& next = arguments[i + 1];
                error = "option '" + name + "' needs a value " + row->value;
                error += ", not the option '" + next + "' (for a value that begins with --, write ";
                error.append(name).append("=").append(next).append(")");
                return false;
            }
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
    // --gap splits the sessions a history shows (as rows or in its JSON)
    // or a watch follows.
    if (given[static_cast<std::size_t>(Option::gap)] && !options.watch.has_value() &&
        !(options.history && (options.sessions || options.json))) {
        error = "--gap goes only with --history --sessions, --history --json or --watch";
        return false;
    }
    if (options.cp932 && (options.json || options.csv)) {
        error = std::string(options.json ? "JSON" : "CSV") +
                " is always UTF-8: --encoding=cp932 does not go with " +
                (options.json ? "--json" : "--csv");
        return false;
    }
    return check_files(given, options, error);
}

std::string help_text(const char* line_end)
{
    std::string text =
        std::string("usage: quillmere-report [OPTION]... [FILE]...") + line_end +
        "       quillmere-report --since OLD [--json] FILE" + line_end +
        "       quillmere-report --history [--csv | --json] PATH..." + line_end +
        "       quillmere-report --history --sessions [--gap HOURS] [--csv] PATH..." + line_end +
        "       quillmere-report --watch FILE [--keep DIR] [--interval SECONDS] "
        "[--gap HOURS] [--json]" +
        line_end + "                       [--overlay DIR [--language ja|en]]" + line_end +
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
            "Exit status: 2 bad usage, or the output cannot be written; otherwise" + line_end +
            "  a report or --check: 0 valid, 1 a file invalid (its report shows the default "
            "figures), 2 a file cannot be read" +
            line_end + "  --since: 0 the changes shown, 1 a file invalid, 2 a file cannot be read" +
            line_end +
            "  --history: 0 every copy read, 1 a copy or folder skipped, or a folder without "
            "copies, 2 a PATH missing" +
            line_end + "  --watch: 0 once interrupted" + line_end;
    return text;
}
