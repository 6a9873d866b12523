// Drives the built program for the end-to-end tests under Wine: writes rating
// files, starts the program with an exact command line and working directory,
// checks its window and the report it shows against the report of the file it
// should have read, closes it in a chosen way and checks the exit code.
//
//   e2e_driver seal|mkdir|can-open|icon-argb|code-page|run ARGUMENT...
//
// Each command's arguments are in the table COMMANDS at the end, run's
// options in RUN_OPTIONS; the driver prints them when called wrongly.
//
// Exit code 0 when every check held, 1 when one failed, 2 for a usage error.
// Arguments are taken from the wide command line and converted to the ANSI
// code page, so names given in UTF-8 reach the program as code page 932;
// `run --wide` hands the program's paths and command line on as they are.
//
// This file holds the commands and the run scenario; rating_files.h the
// files, program_control.h the program's processes and input,
// window_reading.h what its window shows.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_names.h"
#include "arguments.h"
#include "checks.h"
#include "fixtures.h"
#include "program_control.h"
#include "rating/load_rating_image.h"
#include "rating/rating_image.h"
#include "rating_files.h"
#include "tests/support/code_page_text.h"
#include "waiting.h"
#include "window_reading.h"

namespace {

bool same_image(const RatingImage& a, const RatingImage& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct RunOptions {
    Launch launch{};
    bool has_command_line = false;
    long long pad_to = 0;
    std::string expect;
    std::vector<std::string> unlike;
    std::string close = "wm-close";
    std::vector<std::wstring> second;
    long long starts = 1;
    std::string hold;
    std::string hold_share = "none";
    bool hold_mutex = false;
    bool refused = false;
    bool read_only_check = false;
    std::string pause_file;
};

enum class RunOption {
    app,
    cmdline,
    cmdline_file,
    pad_to,
    cwd,
    wide,
    expect,
    unlike,
    close,
    second,
    starts,
    hold,
    share,
    hold_mutex,
    read_only_check,
    pause_file,
};

struct RunOptionRow {
    RunOption option;
    const char* name;
    const char* value; // the value's name, or null for a flag
    const char* help;
};

const RunOptionRow RUN_OPTIONS[] = {
    {RunOption::app, "--app", "PATH", "lpApplicationName (else none)"},
    {RunOption::cmdline, "--cmdline", "TEXT", "lpCommandLine exactly (default: PATH quoted)"},
    {RunOption::cmdline_file, "--cmdline-file", "F",
     "lpCommandLine from a UTF-8 file (no line break at its end)"},
    {RunOption::pad_to, "--pad-to", "N", "append 'x' until the command line has N characters"},
    {RunOption::cwd, "--cwd", "DIR", "the program's working directory (else the driver's)"},
    {RunOption::wide, "--wide", nullptr, "start through CreateProcessW (else CreateProcessA)"},
    {RunOption::expect, "--expect", "FILE|default", "the report the program must show"},
    {RunOption::unlike, "--unlike", "FILE", "the shown report must differ from FILE's figures"},
    {RunOption::close, "--close", "HOW",
     "ok (mouse click), bm-click, enter, escape, alt-f4, close-box (mouse click), sc-close, "
     "wm-close"},
    {RunOption::second, "--second", "CMDLINE", "while open, start another copy: it must exit -1"},
    {RunOption::starts, "--starts", "N", "start N copies at once: one window, the rest exit -1"},
    {RunOption::hold, "--hold", "FILE", "keep FILE open during the run, sharing --share"},
    {RunOption::share, "--share", "none|read|all", "how --hold shares FILE (default none)"},
    {RunOption::hold_mutex, "--hold-mutex", nullptr,
     "hold the program's mutex: the start must be refused"},
    {RunOption::read_only_check, "--read-only-check", nullptr,
     "select, copy and type into the report field"},
    {RunOption::pause_file, "--pause-file", "F",
     "print the X window and wait until F exists before closing"},
};

void usage()
{
    std::fputs("run [options]\n", stderr);
    for (const RunOptionRow& row : RUN_OPTIONS) {
        const std::string option =
            std::string(row.name) + (row.value != nullptr ? std::string(" ") + row.value : "");
        std::fprintf(stderr, "  %-26s %s\n", option.c_str(), row.help);
    }
}

const RunOptionRow* find_run_option(const std::string& name)
{
    for (const RunOptionRow& row : RUN_OPTIONS) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// Takes one option: its value as given (`wide`, for the start's paths and
// command lines) and in the ANSI code page (`value`); both empty for a flag.
bool apply(const RunOptionRow& row, const std::wstring& wide, const std::string& value,
           RunOptions& options)
{
    switch (row.option) {
    case RunOption::app:
        options.launch.application = wide;
        break;
    case RunOption::cmdline:
        options.launch.command_line = wide;
        options.has_command_line = true;
        break;
    case RunOption::cmdline_file: {
        std::vector<unsigned char> bytes;
        if (!read_whole_file(value, bytes)) {
            std::fprintf(stderr, "run: cannot read %s\n", value.c_str());
            return false;
        }
        options.launch.command_line =
            wide_from_code_page(CP_UTF8, std::string(bytes.begin(), bytes.end()));
        options.has_command_line = true;
        break;
    }
    case RunOption::pad_to:
        // The longest command line Windows takes, without its terminator.
        return parse_decimal(value, 0, 32766, options.pad_to);
    case RunOption::cwd:
        options.launch.folder = wide;
        break;
    case RunOption::wide:
        options.launch.wide = true;
        break;
    case RunOption::expect:
        options.expect = value;
        break;
    case RunOption::unlike:
        options.unlike.push_back(value);
        break;
    case RunOption::close:
        options.close = value;
        break;
    case RunOption::second:
        options.second.push_back(wide);
        break;
    case RunOption::starts:
        return parse_decimal(value, 1, MAXIMUM_WAIT_OBJECTS, options.starts);
    case RunOption::hold:
        options.hold = value;
        break;
    case RunOption::share:
        options.hold_share = value;
        break;
    case RunOption::hold_mutex:
        options.hold_mutex = true;
        options.refused = true;
        break;
    case RunOption::read_only_check:
        options.read_only_check = true;
        break;
    case RunOption::pause_file:
        options.pause_file = value;
        break;
    }
    return true;
}

// The start's paths and command lines are kept as given (`wide`), the rest in
// the ANSI code page (`arguments`).
bool parse_run_options(const std::vector<std::wstring>& wide,
                       const std::vector<std::string>& arguments, RunOptions& options)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const RunOptionRow* row = find_run_option(name);
        if (row == nullptr) {
            std::fprintf(stderr, "run: unknown option %s\n", name.c_str());
            return false;
        }
        if (row->value == nullptr) {
            if (!apply(*row, {}, {}, options)) {
                return false;
            }
            continue;
        }
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "run: %s needs a value %s\n", name.c_str(), row->value);
            return false;
        }
        ++i;
        if (!apply(*row, wide[i], arguments[i], options)) {
            return false;
        }
    }
    if (!options.has_command_line) {
        if (options.launch.application.empty()) {
            std::fputs("run: needs --app or --cmdline\n", stderr);
            return false;
        }
        options.launch.command_line = L"\"" + options.launch.application + L"\"";
    }
    if (!options.refused && options.expect.empty()) {
        std::fputs("run: needs --expect\n", stderr);
        return false;
    }
    return true;
}

// The report the program must show, from the file's bytes as the program
// should read them (or the default image).
bool expected_report(const RunOptions& options, ReportText& expected)
{
    if (options.expect == "default") {
        expected = report_of(default_rating_image());
    } else {
        std::vector<unsigned char> bytes;
        if (!read_whole_file(options.expect, bytes)) {
            std::fprintf(stderr, "run: cannot read the expected file %s\n", options.expect.c_str());
            return false;
        }
        const RatingImage image = rating_image_from_bytes(bytes.data(), bytes.size());
        if (same_image(image, default_rating_image())) {
            std::fprintf(stderr, "run: %s is not a valid rating file; use --expect default\n",
                         options.expect.c_str());
            return false;
        }
        expected = report_of(image);
    }
    // Each file named by --unlike must show differently, or the run could
    // not tell which file was read.
    for (const std::string& path : options.unlike) {
        std::vector<unsigned char> bytes;
        RatingImage image = default_rating_image();
        if (read_whole_file(path, bytes) && bytes.size() >= sizeof image) {
            std::memcpy(&image, bytes.data(), sizeof image);
        }
        if (report_text(image) == expected.bytes) {
            std::fprintf(stderr, "run: %s shows the same figures as the expected report\n",
                         path.c_str());
            return false;
        }
    }
    return true;
}

DWORD share_mode(const std::string& name)
{
    if (name == "read") {
        return FILE_SHARE_READ;
    }
    if (name == "all") {
        return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    }
    return 0;
}

void wait_for_file(const std::string& path)
{
    note("ready");
    if (!wait_until(WINDOW_TIMEOUT_MS, [&path] {
            return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        })) {
        fail("%s did not appear", path.c_str());
    }
}

// The run command: starts the program (or several copies at once), checks its
// window and report, starts second copies while it is open, and closes it the
// chosen way.
int command_run(const std::vector<std::string>& arguments)
{
    RunOptions options;
    if (!parse_run_options(wide_arguments(), arguments, options)) {
        usage();
        return 2;
    }
    ReportText expected;
    if (!options.refused && !expected_report(options, expected)) {
        return 2;
    }
    std::wstring& line = options.launch.command_line;
    if (options.pad_to > 0 && static_cast<std::size_t>(options.pad_to) > line.size()) {
        line.append(static_cast<std::size_t>(options.pad_to) - line.size(), L'x');
    }

    HANDLE held = INVALID_HANDLE_VALUE;
    if (!options.hold.empty()) {
        held = CreateFileA(options.hold.c_str(), GENERIC_READ, share_mode(options.hold_share),
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "run: cannot hold %s (error %lu)\n", options.hold.c_str(),
                         GetLastError());
            return 2;
        }
    }
    HANDLE mutex = nullptr;
    if (options.hold_mutex) {
        mutex = CreateMutexA(nullptr, TRUE, MUTEX_NAME);
    }
    if (!titled_windows().empty()) {
        fail("a window titled \"%s\" is open before the start", WINDOW_TITLE);
    }

    Started started = options.starts > 1 ? start_together(options.launch, options.starts)
                                         : start_program(options.launch, false);
    if (started.ok && options.refused) {
        expect_refused(started, "start while the mutex is held");
    } else if (started.ok) {
        HWND window = wait_for_window(started);
        if (window != nullptr) {
            check_window(window, started, expected, true);
            if (options.read_only_check) {
                check_field_is_read_only(window, started, expected);
            }
            for (const std::wstring& second_line : options.second) {
                Launch launch = options.launch;
                launch.command_line = second_line;
                Started second = start_program(launch, false);
                if (second.ok) {
                    expect_refused(second, "second start");
                    release(second);
                }
                // The first copy is untouched: the same window, the same text.
                if (!IsWindow(window) || has_exited(started.info.hProcess)) {
                    fail("the first window is gone after the second start");
                } else {
                    check_window(window, started, expected, false);
                }
            }
            const std::vector<HWND> all = titled_windows();
            if (all.size() != 1) {
                fail("%zu windows titled \"%s\" are open, expected 1", all.size(), WINDOW_TITLE);
            }
            if (!options.pause_file.empty()) {
                print_x_window(window);
                wait_for_file(options.pause_file);
            }
            if (close_window(window, options.close)) {
                expect_exit(started, 0, options.close.c_str());
            } else {
                TerminateProcess(started.info.hProcess, 3);
            }
        } else if (!has_exited(started.info.hProcess)) {
            TerminateProcess(started.info.hProcess, 3);
        }
        WaitForSingleObject(started.info.hProcess, EXIT_TIMEOUT_MS);
    }
    release(started);
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    if (failure_count() == 0) {
        note("ok: %s", options.refused ? "refused with -1" : "window checked and closed, exit 0");
    }
    return failure_count() == 0 ? 0 : 1;
}

// The system's ANSI code page, which the locale under Wine sets.
int command_code_page(const std::vector<std::string>&)
{
    note("%u", GetACP());
    return 0;
}

struct Command {
    const char* name;
    const char* arguments;
    // Given the driver's arguments in the ANSI code page, the command's name
    // first; returns the exit code.
    int (*run)(const std::vector<std::string>& arguments);
};

const Command COMMANDS[] = {
    {"seal", "FILE [FIELD=VALUE]... [--break size|sum|check] [--tail N] [--cut N]", command_seal},
    {"mkdir", "DIR", command_mkdir},
    {"can-open", "FILE", command_can_open},
    {"icon-argb", "PROGRAM", command_icon_argb},
    {"code-page", "", command_code_page},
    {"run", "[options]", command_run},
};

} // namespace

int main()
{
    const std::vector<std::string> arguments = ansi_arguments(wide_arguments());
    for (const Command& command : COMMANDS) {
        if (!arguments.empty() && arguments[0] == command.name) {
            return command.run(arguments);
        }
    }
    if (!arguments.empty()) {
        std::fprintf(stderr, "unknown command %s\n", arguments[0].c_str());
    }
    for (const Command& command : COMMANDS) {
        std::fprintf(stderr, "e2e_driver %s%s%s\n", command.name,
                     command.arguments[0] != '\0' ? " " : "", command.arguments);
    }
    return 2;
}
