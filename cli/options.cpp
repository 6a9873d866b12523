#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One per row of OPTIONS, in its order; `none` last, for "no option".
enum class Option {
    check,
    json,
    since,
    encoding,
    history,
    csv,
    sessions,
    gap,
    watch,
    keep,
    interval,
    overlay,
    language,
    pause,
    help,
    version,
    none
};

inline constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(Option::none);

// A decimal value's bounds and default, in millionths of its unit.
struct Decimal {
    const char* unit;
    std::uint64_t least;
    std::uint64_t most; // larger is bad usage; 0: no most
    std::uint64_t default_value;
};

constexpr Decimal INTERVAL_SECONDS = {"seconds", SHORTEST_INTERVAL, LONGEST_INTERVAL,
                                      DEFAULT_INTERVAL};
constexpr Decimal GAP_HOURS = {"hours", SHORTEST_GAP, 0,
                               static_cast<std::uint64_t>(SESSION_GAP_SECONDS) * 1000000 / 3600};

// Options that must be given beside one: both of `first` and `second` (when
// not none).
struct Need {
    Option first = Option::none;
    Option second = Option::none;
};

// An option: what the parser reads, and what the help and the document say
// of it. A new option is one row here (and its place in Option).
struct OptionRow {
    Option option;
    bool mode = false;  // one of the modes: never two together
    bool alone = false; // ends the parsing: nothing beside it is checked
    const char* name;
    const char* short_name = nullptr; // or null
    const char* value = nullptr;      // the value's name, or null for a flag
    const char* help = "";
    bool Options::*flag = nullptr;                       // set by a flag
    std::optional<std::string> Options::*text = nullptr; // a value kept as given
    const Decimal* decimal = nullptr;                    // a decimal value
    const char* choices = nullptr;  // "ja|en": the values allowed, the first the default
    std::array<Need, 3> needs = {}; // one of these is given too; none: anything
};

constexpr OptionRow OPTIONS[] = {
    {.option = Option::check,
     .mode = true,
     .name = "--check",
     .help = "only check each file: valid, or why not",
     .flag = &Options::check},
    {.option = Option::json,
     .name = "--json",
     .help = "the figures (or with --check the reason) as JSON",
     .flag = &Options::json},
    {.option = Option::since,
     .mode = true,
     .name = "--since",
     .value = "OLD",
     .help = "what changed since the older file OLD",
     .text = &Options::since},
    {.option = Option::encoding,
     .name = "--encoding",
     .value = "NAME",
     .help = "the text's encoding: cp932 gives the report's own bytes",
     .choices = "utf-8|cp932"},
    {.option = Option::history,
     .mode = true,
     .name = "--history",
     .help = "the record over time from copies: each PATH a file or a folder of .sav files",
     .flag = &Options::history},
    {.option = Option::csv,
     .name = "--csv",
     .help = "the history as CSV, for spreadsheets",
     .flag = &Options::csv,
     .needs = {{{Option::history}}}},
    {.option = Option::sessions,
     .name = "--sessions",
     .help = "a row per session instead of per snapshot",
     .flag = &Options::sessions,
     .needs = {{{Option::history}}}},
    {.option = Option::gap,
     .name = "--gap",
     .value = "HOURS",
     .help = "the hours without a snapshot that end a session",
     .decimal = &GAP_HOURS,
     .needs = {{{Option::history, Option::sessions},
                {Option::history, Option::json},
                {Option::watch}}}},
    {.option = Option::watch,
     .mode = true,
     .name = "--watch",
     .value = "FILE",
     .help = "follow FILE while the game writes it, until interrupted",
     .text = &Options::watch},
    {.option = Option::keep,
     .name = "--keep",
     .value = "DIR",
     .help = "keep each new snapshot in DIR",
     .text = &Options::keep,
     .needs = {{{Option::watch}}}},
    {.option = Option::interval,
     .name = "--interval",
     .value = "SECONDS",
     .help = "the time between looks: each save left unchanged that long is reported",
     .decimal = &INTERVAL_SECONDS,
     .needs = {{{Option::watch}}}},
    {.option = Option::overlay,
     .name = "--overlay",
     .value = "DIR",
     .help = "the figures as files for a streaming program, in DIR",
     .text = &Options::overlay,
     .needs = {{{Option::watch}}}},
    {.option = Option::language,
     .name = "--language",
     .value = "ja|en",
     .help = "the overlay's words",
     .choices = "ja|en",
     .needs = {{{Option::overlay}}}},
    {.option = Option::pause,
     .name = "--pause",
     .help = "wait for Enter before ending, after a watch's summary too (for a script's window)",
     .flag = &Options::pause},
    {.option = Option::help,
     .alone = true,
     .name = "--help",
     .short_name = "-h",
     .help = "show this help",
     .flag = &Options::help},
    {.option = Option::version,
     .alone = true,
     .name = "--version",
     .help = "show the version",
     .flag = &Options::version},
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

// Each row says how its value is read: a flag has none; a value is kept as
// given, a decimal or one of its choices.
constexpr bool reads_its_value_one_way(const OptionRow& row)
{
    const int ways = static_cast<int>(row.flag != nullptr) + static_cast<int>(row.text != nullptr) +
                     static_cast<int>(row.decimal != nullptr) +
                     static_cast<int>(row.choices != nullptr);
    return ways == 1 && (row.flag != nullptr) == (row.value == nullptr);
}
static_assert(std::ranges::all_of(OPTIONS, reads_its_value_one_way));

// Options that do not go together besides two modes: `first` (with the
// value `first_value` only, when not null) given with `second`; `why`, when
// not null, begins the error.
struct Conflict {
    Option first;
    Option second;
    const char* first_value;
    const char* why;
};

const Conflict CONFLICTS[] = {
    {Option::csv, Option::json, nullptr, nullptr},
    {Option::sessions, Option::json, nullptr, nullptr},
    {Option::encoding, Option::json, "cp932", "JSON is always UTF-8"},
    {Option::encoding, Option::csv, "cp932", "CSV is always UTF-8"},
};

// The FILEs each mode takes besides its option's value, and whether
// standard input may be among them (or be the value). A report or check
// takes any number, standard input too.
struct FileRule {
    Option mode;
    std::size_t fewest;
    std::size_t most;
    bool standard_input;
    // A text may be null only where its test cannot succeed: no count is below a `fewest` of 0 or
    // above ANY_NUMBER, and `no_standard_input` goes unread when `standard_input` is true.
    // check_files does not test for null.
    const char* too_few;           // the error, or null
    const char* too_many;          // the error, then the first file or the count
    const char* no_standard_input; // the error, or null
};

// Minus one converts to the largest std::size_t, so `count > most` is false for every count and no
// special case is needed.
constexpr std::size_t ANY_NUMBER = static_cast<std::size_t>(-1);

// check_files applies the first rule whose mode is given. CONFLICTS already refuses any two of
// these modes together, so the order of the rows does not matter.
const FileRule FILE_RULES[] = {
    {Option::watch, 0, 0, false, nullptr, "--watch follows one FILE, its value; no other file",
     "--watch follows a file, not standard input"},
    {Option::history, 1, ANY_NUMBER, false, "--history needs a file or a folder (PATH...)", nullptr,
     "--history reads files and folders, not standard input"},
    {Option::since, 1, 1, true, "--since OLD needs the newer FILE too",
     "--since OLD compares one FILE, not", nullptr},
};

// The command lines a reader starts from, each with what it gives.
struct Usage {
    const char* command;
    const char* gives;
};

const Usage SYNOPSIS[] = {
    {"quillmere-report [FILE]...", "the report (FILE: default Rating.sav here)"},
    {"quillmere-report --encoding=cp932 FILE", "the report's own code page 932 bytes"},
    {"quillmere-report --check FILE...", "valid, or the first check that fails"},
    {"quillmere-report --json FILE...", "the figures as JSON"},
    {"quillmere-report --check --json FILE...", "the check as JSON"},
    {"quillmere-report --since OLD FILE", "what changed since OLD (add --json for JSON)"},
    {"quillmere-report --history PATH...", "the record over time (--csv, --json)"},
    {"quillmere-report --history --sessions PATH...", "a row per session (--gap HOURS, --csv)"},
    {"quillmere-report --watch FILE",
     "follow FILE while playing (--keep DIR, --interval SECONDS, --gap HOURS, --json, "
     "--overlay DIR, --language ja|en)"},
    {"quillmere-report --help", "the options (-h too)"},
    {"quillmere-report --version", "the tool's name and version"},
};

// What each exit status means, mode by mode (null: never that status).
struct ModeExits {
    const char* mode;
    const char* meanings[3];
};

const ModeExits EXIT_STATUSES[] = {
    {"a report, --check",
     {"every file valid", "a file invalid (its report shows the default figures)",
      "a file cannot be read"}},
    {"--since", {"the changes shown", "a file invalid, nothing compared", "a file cannot be read"}},
    {"--history",
     {"every copy read", "a copy or a folder skipped, or a folder without copies",
      "a PATH missing (the rest still read)"}},
    {"--watch", {"ended by Ctrl+C (the summary shown)", nullptr, nullptr}},
};

// Exit status 2 in every mode.
constexpr const char* EVERY_MODE_FAILURE = "bad usage, or the output cannot be written";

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

bool is_given(const bool (&given)[OPTION_COUNT], Option option)
{
    return option == Option::none || given[static_cast<std::size_t>(option)];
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

// "ja|en" as its values.
std::vector<std::string> choices_of(const char* choices)
{
    std::vector<std::string> values(1);
    for (const char* c = choices; *c != '\0'; ++c) {
        if (*c == '|') {
            values.emplace_back();
        } else {
            values.back() += *c;
        }
    }
    return values;
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    }
    return text;
}

// Millionths as the shortest decimal: 10000 is "0.01", 4000000 is "4".
std::string decimal_text(std::uint64_t millionths)
{
    std::string text = std::to_string(millionths / 1000000);
    std::string fraction = std::to_string(millionths % 1000000 + 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? text : text + "." + fraction;
}

// "1", "0.05", "2.5": decimal digits with at most one point, no sign or
// exponent, in millionths; digits past the sixth decimal are dropped. A
// whole part past `most` gives most + 1, for the caller to refuse.
bool parse_millionths(const std::string& text, std::uint64_t most, std::uint64_t& millionths)
{
    // For "2.5" the whole part is 2 and the 5 adds 5 * 100000, giving 2500000; "0.05" gives 50000.
    // Integers keep the decimals exact for the range tests.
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
            // Growth stops once the whole part is past `most`, so a long row of digits cannot
            // overflow. The loop runs on, because a later letter must still make the text invalid.
            if (whole > most) {
                continue; // past the most: refused below
            }
            whole = whole * 10 + digit;
        } else if (scale > 1) {
            // The scale is divided before use: the first decimal counts 100000, the sixth 1. After
            // that further digits are checked but add nothing.
            scale /= 10;
            fraction += digit * scale;
        }
    }
    // Catches the empty text and a lone "."; ".5" and "5." have a digit and pass.
    if (!digits) {
        return false;
    }
    // At the limit itself the fraction is kept: with a `most` of 86400, "86400.5" gives
    // 86400500000, which the caller's own range test must catch.
    millionths = whole > most ? (most + 1) * 1000000 : whole * 1000000 + fraction;
    return true;
}

// Any gap longer than the years 1970 ... 9999 ends no session: longer ones
// are taken as this many hours.
constexpr std::uint64_t LONGEST_GAP_HOURS = 100000000;

// "0.01 to 86400" or "at least 0.01": a decimal's bounds in words.
std::string bounds_text(const Decimal& decimal)
{
    if (decimal.most == 0) {
        return "at least " + decimal_text(decimal.least);
    }
    return decimal_text(decimal.least) + " to " + decimal_text(decimal.most);
}

// A decimal value within its row's bounds, in millionths of its unit.
bool read_decimal(const OptionRow& row, const std::string& value, std::uint64_t& millionths,
                  std::string& error)
{
    const Decimal& decimal = *row.decimal;
    const std::uint64_t most_whole = decimal.most == 0 ? LONGEST_GAP_HOURS : decimal.most / 1000000;
    if (!parse_millionths(value, most_whole, millionths)) {
        error = std::string(row.name) + " takes " + decimal.unit + " as a decimal number ('" +
                value + "')";
        return false;
    }
    if (millionths < decimal.least || (decimal.most != 0 && millionths > decimal.most)) {
        error = std::string(row.name) + " is at least " + decimal_text(decimal.least) +
                (decimal.most == 0 ? "" : " and at most " + decimal_text(decimal.most)) + " " +
                decimal.unit + " ('" + value + "')";
        return false;
    }
    return true;
}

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
    if (row.decimal != nullptr) {
        std::uint64_t millionths = 0;
        if (!read_decimal(row, value, millionths, error)) {
            return false;
        }
        if (row.option == Option::interval) {
            options.interval_microseconds = millionths;
            return true;
        }
        // --gap, in whole seconds: a snapshot's time is one, so a gap of
        // 36.36 s ends a session where 37 s pass, as one of 36 s does.
        const std::uint64_t hours =
            millionths > LONGEST_GAP_HOURS * 1000000 ? LONGEST_GAP_HOURS * 1000000 : millionths;
        options.gap_seconds =
            static_cast<std::int64_t>(hours / 1000000 * 3600 + hours % 1000000 * 3600 / 1000000);
        return true;
    }
    std::string name = lower_case(value);
    if (row.option == Option::encoding && name == "utf8") {
        name = "utf-8";
    }
    const std::vector<std::string> choices = choices_of(row.choices);
    std::size_t chosen = 0;
    while (chosen < choices.size() && choices[chosen] != name) {
        ++chosen;
    }
    if (chosen == choices.size()) {
        error =
            "unknown " + std::string(row.name + 2) + " '" + value + "' (" + listed(choices) + ")";
        return false;
    }
    if (row.option == Option::language) {
        options.language = chosen == 1 ? Language::english : Language::japanese;
    } else {
        options.cp932 = chosen == 1;
    }
    return true;
}

// The files of the mode given, by its rule; standard input at most once, no
// empty names, no folder from standard input.
bool check_files(const bool (&given)[OPTION_COUNT], Options& options, std::string& error)
{
    // Pointers into `options`, so nothing may be added to options.files until the last use of
    // `names`; the default file at the end comes after that.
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
        // Goes by the value name "DIR" in the table, so a new folder option stored as text is
        // covered by using that name. An option not given is an empty optional, which does not
        // equal "-".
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
            // The count is above `most` here, so with a `most` of 0 there is a first file to
            // quote. Otherwise the number is shown: `--since old a b` ends in "not 2".
            error = std::string(rule.too_many) + (rule.most == 0 ? " ('" + options.files[0] + "')"
                                                                 : " " + std::to_string(count));
        } else if (standard_inputs > 0 && !rule.standard_input) {
            error = rule.no_standard_input;
        }
        // The result is whether a branch above set `error`, so `error` must be empty when
        // parse_options is called. Returning here also keeps the default file name away from these
        // modes.
        return error.empty();
    }
    if (options.files.empty()) {
        options.files.emplace_back("Rating.sav");
    }
    return true;
}

// "--history --sessions": a need as the options given together.
std::string need_text(const Need& need)
{
    std::string text = row_of(need.first).name;
    if (need.second != Option::none) {
        text += std::string(" ") + row_of(need.second).name;
    }
    return text;
}

// "--history --sessions, --history --json or --watch", or empty for anything.
std::string needs_text(const OptionRow& row)
{
    std::vector<std::string> needs;
    for (const Need& need : row.needs) {
        if (need.first != Option::none) {
            needs.push_back(need_text(need));
        }
    }
    return listed(needs);
}

// "--encoding=cp932" or "--json": one side of a conflict.
std::string side_text(Option option, const char* value)
{
    return row_of(option).name + (value == nullptr ? std::string() : "=" + std::string(value));
}

// "not with --csv, --sessions or --encoding=cp932", "cp932 not with
// --json or --csv": what an option does not go with, or empty.
std::string conflicts_text(const OptionRow& row)
{
    std::vector<std::string> others;
    const char* value = nullptr;
    for (const Conflict& conflict : CONFLICTS) {
        if (conflict.first == row.option) {
            others.push_back(row_of(conflict.second).name);
            value = conflict.first_value;
        } else if (conflict.second == row.option) {
            others.push_back(side_text(conflict.first, conflict.first_value));
        }
    }
    if (others.empty()) {
        return "";
    }
    return (value == nullptr ? std::string() : std::string(value) + " ") + "not with " +
           listed(others);
}

// What an option goes with, "; " between: "no other mode" for a mode (when
// `modes`), the options it needs ("with " first when `with`), those it does
// not go with; or that nothing beside it is checked.
std::string with_text(const OptionRow& row, bool modes, bool with)
{
    if (row.alone) {
        return "anything: nothing else is checked";
    }
    std::vector<std::string> parts;
    if (row.mode && modes) {
        parts.emplace_back("no other mode");
    }
    if (const std::string needs = needs_text(row); !needs.empty()) {
        parts.push_back((with ? "with " : "") + needs);
    }
    if (const std::string conflicts = conflicts_text(row); !conflicts.empty()) {
        parts.push_back(conflicts);
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

// The value's rule in words: "SECONDS, a decimal, 0.01 to 86400", "utf-8 or
// cp932", "DIR", or empty for a flag.
std::string value_text(const OptionRow& row)
{
    if (row.value == nullptr) {
        return "";
    }
    if (row.decimal != nullptr) {
        return std::string(row.value) + ", a decimal, " + bounds_text(*row.decimal);
    }
    if (row.choices != nullptr) {
        return listed(choices_of(row.choices));
    }
    return row.value;
}

std::string default_text(const OptionRow& row)
{
    if (row.decimal != nullptr) {
        return decimal_text(row.decimal->default_value);
    }
    if (row.choices != nullptr) {
        return choices_of(row.choices)[0];
    }
    return "";
}

// `text` from column `column` on, wrapped before `width`; `left` before it
// (on a line of its own when it reaches the column).
std::string hanging(const std::string& left, const std::string& text, std::size_t column,
                    std::size_t width, const char* line_end)
{
    std::string lines = left;
    std::size_t length = left.size();
    if (!left.empty() && length + 1 > column) {
        lines += line_end;
        length = 0;
    }
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (!first && length + 1 + word.size() > width) {
            lines += line_end;
            length = 0;
            first = true;
        }
        if (first) {
            lines += std::string(column - length, ' ');
            length = column;
        } else {
            lines += ' ';
            ++length;
        }
        lines += word;
        length += word.size();
        first = false;
    }
    return lines + line_end;
}

// The help's width; the document's code blocks take a little more.
constexpr std::size_t WIDTH = 79;
constexpr std::size_t DOCUMENT_WIDTH = 88;

std::string synopsis(const char* indent, std::size_t width, const char* line_end)
{
    std::string text;
    const std::size_t column = std::string_view(indent).size() + 40;
    for (const Usage& usage : SYNOPSIS) {
        text += hanging(std::string(indent) + usage.command, usage.gives, column, width, line_end);
    }
    return text;
}

// Runs of words that begin with "-" as Markdown code: "with --history
// --sessions or --watch" gives "with `--history --sessions` or `--watch`".
std::string code_spans(const std::string& text)
{
    std::string marked;
    bool open = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        std::string word = text.substr(start, end - start);
        std::string tail;
        while (!word.empty() && (word.back() == ',' || word.back() == ';' || word.back() == ')')) {
            tail.insert(tail.begin(), word.back());
            word.pop_back();
        }
        const bool option = word.size() > 1 && word[0] == '-';
        if (start > 0) {
            marked += open && !option ? "` " : " ";
            open = open && option;
        }
        if (option && !open) {
            marked += '`';
            open = true;
        }
        marked += word;
        if (open && !tail.empty()) {
            marked += '`';
            open = false;
        }
        marked += tail;
        start = end + 1;
    }
    return open ? marked + "`" : marked;
}

// Whether the options given go together: one mode at most, no conflict,
// and each with what it needs.
bool given_together(const bool (&given)[OPTION_COUNT], const std::string (&values)[OPTION_COUNT],
                    std::string& error)
{
    const OptionRow* mode = nullptr;
    for (const OptionRow& row : OPTIONS) {
        if (row.mode && given[static_cast<std::size_t>(row.option)]) {
            if (mode != nullptr) {
                error = std::string(mode->name) + " and " + row.name + " cannot be used together";
                return false;
            }
            mode = &row;
        }
    }
    for (const Conflict& conflict : CONFLICTS) {
        const std::size_t first = static_cast<std::size_t>(conflict.first);
        if (!given[first] || !given[static_cast<std::size_t>(conflict.second)] ||
            (conflict.first_value != nullptr && values[first] != conflict.first_value)) {
            continue;
        }
        if (conflict.why != nullptr) {
            error = std::string(conflict.why) + ": " +
                    side_text(conflict.first, conflict.first_value) + " does not go with " +
                    row_of(conflict.second).name;
        } else {
            error = std::string(row_of(conflict.first).name) + " and " +
                    row_of(conflict.second).name + " cannot be used together";
        }
        return false;
    }
    for (const OptionRow& row : OPTIONS) {
        if (!given[static_cast<std::size_t>(row.option)] || row.needs[0].first == Option::none) {
            continue;
        }
        bool met = false;
        for (const Need& need : row.needs) {
            met = met || (need.first != Option::none && is_given(given, need.first) &&
                          is_given(given, need.second));
        }
        if (!met) {
            error = std::string(row.name) + " goes only with " + needs_text(row);
            return false;
        }
    }
    return true;
}

} // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    bool given[OPTION_COUNT] = {};
    std::string values[OPTION_COUNT];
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
            // "--watch --json" is an option forgotten, not a file named
            // "--json"; "--since --help" asks for the help.
            if (arguments[i + 1].rfind("--", 0) == 0) {
                const std::string& next = arguments[i + 1];
                if (next == row_of(Option::help).name) {
                    options.help = true;
                    return true;
                }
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
        // --help and --version win whatever follows them.
        if (row->alone) {
            return true;
        }
        values[static_cast<std::size_t>(row->option)] = lower_case(value);
    }
    return given_together(given, values, error) && check_files(given, options, error);
}

std::string help_text(const char* line_end)
{
    std::string text = std::string("usage: quillmere-report [OPTION]... [FILE]...") + line_end +
                       hanging("",
                               "Shows the rating file FILE (default Rating.sav in the current "
                               "folder) as the report window does.",
                               0, WIDTH, line_end) +
                       line_end + synopsis("  ", WIDTH, line_end) + line_end +
                       "Options:" + line_end;
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string("  ") + row.name;
        if (row.short_name != nullptr) {
            left = std::string("  ") + row.short_name + ", " + row.name;
        }
        if (row.value != nullptr) {
            left += std::string(" ") + row.value;
        }
        std::string details;
        if (row.decimal != nullptr) {
            details = "default " + default_text(row) + ", " + bounds_text(*row.decimal);
        } else if (row.choices != nullptr) {
            details = listed(choices_of(row.choices)) + ", default " + default_text(row);
        }
        if (const std::string with = with_text(row, false, true); !with.empty() && !row.alone) {
            details += (details.empty() ? "" : "; ") + with;
        }
        const std::string line =
            std::string(row.help) + (details.empty() ? "" : " (" + details + ")");
        text += hanging(left, line, 22, WIDTH, line_end);
    }
    text += line_end +
            hanging("",
                    "FILE - reads standard input. Nothing is written, except by --keep and "
                    "--overlay, into their DIR.",
                    0, WIDTH, line_end) +
            line_end + "Exit status (with several files the highest):" + line_end;
    for (const ModeExits& exits : EXIT_STATUSES) {
        std::string meanings;
        for (int status = 0; status < 3; ++status) {
            if (exits.meanings[status] != nullptr) {
                meanings += (meanings.empty() ? "" : ", ") + std::to_string(status) + " " +
                            exits.meanings[status];
            }
        }
        text += hanging(std::string("  ") + exits.mode + ":", meanings, 22, WIDTH, line_end);
    }
    text += hanging("  any mode:", std::string("2 ") + EVERY_MODE_FAILURE, 22, WIDTH, line_end);
    return text;
}

std::string synopsis_block()
{
    return synopsis("    ", DOCUMENT_WIDTH, "\n");
}

std::string options_table_block()
{
    std::string text =
        "| option | value | default | with | what |\n| --- | --- | --- | --- | --- |\n";
    for (const OptionRow& row : OPTIONS) {
        std::string name = std::string("`") + row.name + "`";
        if (row.short_name != nullptr) {
            name += std::string(", `") + row.short_name + "`";
        }
        std::string value = value_text(row);
        if (row.choices != nullptr) {
            value.clear();
            for (const std::string& choice : choices_of(row.choices)) {
                value += (value.empty() ? "`" : " or `") + choice + "`";
            }
        }
        const std::string fallback = default_text(row);
        text.append("| ").append(name).append(" | ").append(value).append(" | ");
        if (!fallback.empty()) {
            text.append("`").append(fallback).append("`");
        }
        text.append(" | ").append(code_spans(with_text(row, true, false))).append(" | ");
        text.append(code_spans(row.help)).append(" |\n");
    }
    return text;
}

std::string exit_status_block()
{
    std::string text = "| status |";
    std::string rule = "| --- |";
    for (const ModeExits& exits : EXIT_STATUSES) {
        text += " " + code_spans(exits.mode) + " |";
        rule += " --- |";
    }
    text += "\n" + rule + "\n";
    for (int status = 0; status < 3; ++status) {
        text += "| " + std::to_string(status) + " |";
        for (const ModeExits& exits : EXIT_STATUSES) {
            const char* meaning = exits.meanings[status];
            text += " " + (meaning == nullptr ? std::string("—") : code_spans(meaning)) + " |";
        }
        text += "\n";
    }
    text += "| 2 |";
    for (std::size_t i = 0; i < sizeof EXIT_STATUSES / sizeof EXIT_STATUSES[0]; ++i) {
        text += std::string(" ") + EVERY_MODE_FAILURE + " |";
    }
    return text + "\n";
}
