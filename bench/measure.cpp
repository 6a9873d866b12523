// Measures the program against the least dialog program under one Wine
// server: start-up time until each window is ready, peak working set once it
// shows, and the executables' sizes and imports. Prints ratios, with absolute
// figures only beside them. Both programs and this one sit in one folder; the
// rating file is written there, beside the program.
//
// Usage: quillmere_measure [pairs [program.exe]]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/sample_rating.h"
#include "resources/resource.h"

namespace {

constexpr char PROGRAM_NAME[] = "quillmere.exe";
constexpr char BASELINE_NAME[] = "quillmere_baseline.exe";
constexpr long DEFAULT_PAIRS = 60;
constexpr int WARM_UP_PAIRS = 3;
constexpr DWORD READY_TIMEOUT_MS = 20000;

constexpr double STARTUP_GOAL = 1.05;
constexpr double CODE_SIZE_GOAL = 1.5;

std::string own_folder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    const std::size_t cut = folder.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : folder.substr(0, cut);
}

double seconds_now()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct WindowSearch {
    DWORD process_id;
    HWND found;
};

BOOL CALLBACK match_visible_window(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND visible_window_of(DWORD process_id)
{
    WindowSearch search{process_id, nullptr};
    EnumWindows(match_visible_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The field's text length as the program answers it, or -1 when it does not.
long field_text_length(HWND window)
{
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    DWORD_PTR length = 0;
    if (field == nullptr ||
        SendMessageTimeoutA(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) == 0) {
        return -1;
    }
    return static_cast<long>(length);
}

bool field_text_is(HWND window, const std::string& expected)
{
    std::vector<char> text(expected.size() + 2);
    DWORD_PTR copied = 0;
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (SendMessageTimeoutA(field, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 5000, &copied) == 0) {
        return false;
    }
    return copied == expected.size() && std::memcmp(text.data(), expected.data(), copied) == 0;
}

struct Launch {
    bool ok;
    double seconds;          // from CreateProcess until the window is ready
    SIZE_T peak_working_set; // bytes, once the window is ready
};

Launch fail(const char* exe, const char* why)
{
    std::fprintf(stderr, "%s: %s\n", exe, why);
    return {false, 0.0, 0};
}

// Starts `exe` and times it until its window is visible and its field answers
// with `expected` (checked by length while timing, by content after), then
// closes it with WM_CLOSE and expects exit code 0.
Launch launch_until_ready(const std::string& exe, const std::string& expected)
{
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};

    const double start = seconds_now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return fail(exe.c_str(), "cannot start");
    }
    // Returns once the program first waits in its message loop with nothing
    // queued; the loop below confirms the window and covers an early return.
    WaitForInputIdle(process.hProcess, READY_TIMEOUT_MS);
    HWND window = nullptr;
    bool ready = false;
    for (;;) {
        window = visible_window_of(process.dwProcessId);
        ready =
            window != nullptr && field_text_length(window) == static_cast<long>(expected.size());
        if (ready || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 ||
            seconds_now() - start > READY_TIMEOUT_MS / 1000.0) {
            break;
        }
        Sleep(1);
    }
    const double ready_at = seconds_now();

    Launch launch{ready, ready_at - start, 0};
    if (!ready) {
        launch = fail(exe.c_str(), "no window with a text of the report's length");
    } else if (!field_text_is(window, expected)) {
        launch = fail(exe.c_str(), "the field's text differs from the report");
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        launch.peak_working_set = memory.PeakWorkingSetSize;
    }

    if (window != nullptr) {
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exit_code = 1;
    if (WaitForSingleObject(process.hProcess, READY_TIMEOUT_MS) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, READY_TIMEOUT_MS);
        launch = fail(exe.c_str(), "did not end after WM_CLOSE");
    } else if (GetExitCodeProcess(process.hProcess, &exit_code) && exit_code != 0 && launch.ok) {
        launch = fail(exe.c_str(), "exit code not 0");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return launch;
}

// Linear interpolation between the two nearest ranks.
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = below + 1 < values.size() ? below + 1 : below;
    const double fraction = position - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

const char* verdict(double ratio, double goal)
{
    return ratio <= goal ? "holds" : "misses";
}

struct Executable {
    bool ok;
    std::size_t file_size;
    std::size_t resource_size; // raw size of .rsrc in the file
    std::string imports;       // DLL names, space-separated
};

template <typename T>
bool read_at(const std::vector<unsigned char>& bytes, std::size_t offset, T& value)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof value) {
        return false;
    }
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
}

Executable inspect_executable(const std::string& path)
{
    Executable result{false, 0, 0, {}};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return result;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::fclose(file) != 0) {
        return result;
    }
    result.file_size = bytes.size();

    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!read_at(bytes, 0, dos) || !read_at(bytes, static_cast<std::size_t>(dos.e_lfanew), nt)) {
        return result;
    }
    const std::size_t sections_at = static_cast<std::size_t>(dos.e_lfanew) +
                                    offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                    nt.FileHeader.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!read_at(bytes, sections_at + i * sizeof(IMAGE_SECTION_HEADER), sections[i])) {
            return result;
        }
        // The name field is 8 bytes, NUL-padded.
        if (std::memcmp(sections[i].Name, ".rsrc", sizeof ".rsrc") == 0) {
            result.resource_size += sections[i].SizeOfRawData;
        }
    }
    auto file_offset = [&](DWORD rva) -> std::size_t {
        for (const IMAGE_SECTION_HEADER& s : sections) {
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData) {
                return rva - s.VirtualAddress + s.PointerToRawData;
            }
        }
        return bytes.size();
    };

    const IMAGE_DATA_DIRECTORY imports =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::size_t at = file_offset(imports.VirtualAddress);
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    while (imports.VirtualAddress != 0 && read_at(bytes, at, descriptor) && descriptor.Name != 0) {
        const std::size_t name_at = file_offset(descriptor.Name);
        std::string name;
        while (name_at + name.size() < bytes.size() && bytes[name_at + name.size()] != 0) {
            name.push_back(static_cast<char>(bytes[name_at + name.size()]));
        }
        result.imports += (result.imports.empty() ? "" : " ") + name;
        at += sizeof descriptor;
    }
    result.ok = true;
    return result;
}

bool report_footprint(const std::string& program_path, const std::string& baseline_path)
{
    const Executable program = inspect_executable(program_path);
    const Executable baseline = inspect_executable(baseline_path);
    if (!program.ok || !baseline.ok) {
        std::fprintf(stderr, "cannot read the executables\n");
        return false;
    }
    const std::size_t program_code = program.file_size - program.resource_size;
    const std::size_t baseline_code = baseline.file_size - baseline.resource_size;
    const double ratio = static_cast<double>(program_code) / static_cast<double>(baseline_code);
    std::printf("size without resources: ratio %.3f (program %zu B, baseline %zu B)"
                " [goal <= %.2f: %s]\n",
                ratio, program_code, baseline_code, CODE_SIZE_GOAL, verdict(ratio, CODE_SIZE_GOAL));
    std::printf("resources (.rsrc): program %zu B, baseline %zu B; whole file: program %zu B,"
                " baseline %zu B\n",
                program.resource_size, baseline.resource_size, program.file_size,
                baseline.file_size);
    std::printf("imported DLLs: program: %s; baseline: %s\n", program.imports.c_str(),
                baseline.imports.c_str());
    return true;
}

bool report_startup(const std::string& program_path, const std::string& baseline_path, int pairs)
{
    const std::string report = report_text(sample_rating_image());
    const std::string no_text;
    for (int i = 0; i < WARM_UP_PAIRS; ++i) {
        if (!launch_until_ready(program_path, report).ok ||
            !launch_until_ready(baseline_path, no_text).ok) {
            return false;
        }
    }
    std::vector<double> time_ratios;
    std::vector<double> memory_ratios;
    std::vector<double> program_times;
    std::vector<double> baseline_times;
    std::vector<double> program_memory;
    std::vector<double> baseline_memory;
    for (int i = 0; i < pairs; ++i) {
        const Launch program = launch_until_ready(program_path, report);
        const Launch baseline = launch_until_ready(baseline_path, no_text);
        if (!program.ok || !baseline.ok) {
            return false;
        }
        std::fprintf(stderr, "pair %2d: program %.1f ms, baseline %.1f ms, ratio %.3f\n", i + 1,
                     program.seconds * 1e3, baseline.seconds * 1e3,
                     program.seconds / baseline.seconds);
        time_ratios.push_back(program.seconds / baseline.seconds);
        program_times.push_back(program.seconds);
        baseline_times.push_back(baseline.seconds);
        program_memory.push_back(static_cast<double>(program.peak_working_set));
        baseline_memory.push_back(static_cast<double>(baseline.peak_working_set));
        if (baseline.peak_working_set != 0) {
            memory_ratios.push_back(static_cast<double>(program.peak_working_set) /
                                    static_cast<double>(baseline.peak_working_set));
        }
    }
    const double median = quantile(time_ratios, 0.5);
    std::printf("start-up (program to its full report, baseline to its visible window), %d pairs:"
                " median ratio %.3f, interquartile range %.3f .. %.3f [goal <= %.2f: %s]\n",
                pairs, median, quantile(time_ratios, 0.25), quantile(time_ratios, 0.75),
                STARTUP_GOAL, verdict(median, STARTUP_GOAL));
    std::printf("  beside it, medians: program %.1f ms, baseline %.1f ms\n",
                quantile(program_times, 0.5) * 1e3, quantile(baseline_times, 0.5) * 1e3);
    if (memory_ratios.size() == program_memory.size()) {
        std::printf("peak working set once the window shows: median ratio %.3f"
                    " (program %.0f KiB, baseline %.0f KiB)\n",
                    quantile(memory_ratios, 0.5), quantile(program_memory, 0.5) / 1024,
                    quantile(baseline_memory, 0.5) / 1024);
    } else {
        std::printf("peak working set: not reported by this system\n");
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A second argument names another build of the program in the same folder,
    // to measure a candidate change against the same baseline.
    const long pairs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : DEFAULT_PAIRS;
    const char* const program_name = argc > 2 ? argv[2] : PROGRAM_NAME;
    if (pairs < 1 || pairs > 10000) {
        std::fprintf(stderr, "usage: quillmere_measure [pairs [program.exe]]\n");
        return 2;
    }
    const std::string folder = own_folder();
    const std::string program_path = folder + "\\" + program_name;
    const std::string baseline_path = folder + "\\" + BASELINE_NAME;
    const std::string rating_path = folder + "\\Rating.sav";
    if (!write_rating_file(rating_path.c_str(), sample_rating_image())) {
        std::fprintf(stderr, "cannot write %s\n", rating_path.c_str());
        return 1;
    }
    if (!report_footprint(program_path, baseline_path)) {
        return 1;
    }
    std::fflush(stdout);
    return report_startup(program_path, baseline_path, static_cast<int>(pairs)) ? 0 : 1;
}
