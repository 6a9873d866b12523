// The report tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/language.h"
#include "report/sessions.h"

// The shortest, longest and default --interval, in microseconds.
inline constexpr std::uint64_t SHORTEST_INTERVAL = 10000;
inline constexpr std::uint64_t LONGEST_INTERVAL = 86400000000;
inline constexpr std::uint64_t DEFAULT_INTERVAL = 1000000;

// The shortest --gap, in millionths of an hour (0.01 hours).
inline constexpr std::uint64_t SHORTEST_GAP = 10000;

struct Options {
    // The FILEs (or with --history the PATHs) in order, repeats kept; a
    // report or check of none reads Rating.sav here.
    std::vector<std::string> files;
    std::optional<std::string> since;       // --since: the older file
    std::optional<std::string> watch;       // --watch: the followed file
    std::optional<std::string> keep;        // --keep: the folder kept snapshots go into
    std::optional<std::string> overlay;     // --overlay: the overlay's folder
    Language language = Language::japanese; // --language: the overlay's words
    std::uint64_t interval_microseconds = DEFAULT_INTERVAL; // --interval, for --watch
    std::int64_t gap_seconds = SESSION_GAP_SECONDS;         // --gap, for --history and --watch
    bool history = false;
    bool sessions = false; // --sessions: a row per session
    bool check = false;
    bool json = false;
    bool csv = false;
    bool cp932 = false; // --encoding=cp932
    bool help = false;
    bool version = false;
    bool pause = false; // --pause: wait for Enter before ending
};

// Options in any order, before or after the files; "--" ends them. Each
// option at most once. --help or --version ends the parsing (true, with
// `help` or `version` set): what follows is not read, nothing is checked;
// so does --help where a value was meant ("--since --help"). False with the
// reason in `error` for bad usage: an unknown or repeated option, a missing
// or wrong value, an empty file name, standard input named twice, or
// options that do not go together.
bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error);

// The help text: the synopsis, the options and the exit statuses, from the
// same tables the parser reads.
std::string help_text(const char* line_end);

// The same tables as the document's blocks (Markdown, LF line ends): the
// synopsis as an indented block, the options and the exit statuses as
// tables.
std::string synopsis_block();
std::string options_table_block();
std::string exit_status_block();
