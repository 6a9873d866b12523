/*
 * Runs a program as a child process in a given folder, waits for it without a time limit, and
 * returns its exit code with the text it wrote. The child's standard output and standard error go
 * straight into two files beside the folder, read back only after it has ended, so a child that
 * writes much cannot block on a full pipe. The Windows half passes one quoted command line, the
 * POSIX half an array of arguments. Two runs at once in the same folder would share the capture
 * files.
 */
#include "run_program.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/code_page_text.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Beside the folder, not in it, so the program finds only what the test put there.
std::filesystem::path capture_path(const std::string& folder, const char* stream)
{
    std::filesystem::path path(folder);
    // += lengthens the last name instead of adding a level: "t/x" gives "t/x-output", where /=
    // would give a file inside the folder.
    path += std::string("-") + stream;
    return path;
}

std::string read_whole(const std::filesystem::path& path)
{
    // Binary keeps CR LF as the program wrote it; a file that cannot be opened reads as empty
    // text.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

#ifdef _WIN32

namespace {

// One argument as the C runtime splits a command line back.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: n of them become 2n + 1 there, the last one
        // escaping the quote, and stay n before another character. So a\"b becomes a\\\"b.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled to keep that
    // quote a delimiter.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE inheritable_file(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable, without which the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &attributes, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder)
{
    // A path of the build machine reaches Wine's Windows side through drive Z:.
    std::string windows_program = program;
    if (!windows_program.empty() && windows_program[0] == '/') {
        windows_program = "Z:" + windows_program;
    }
    std::wstring command = quoted(
        std::filesystem::path(wide_from_code_page(CP_UTF8, windows_program)).make_preferred());
    for (const std::string& argument : arguments) {
        command += L" " + quoted(wide_from_code_page(CP_UTF8, argument));
    }
    const std::filesystem::path out_path = capture_path(folder, "output");
    const std::filesystem::path err_path = capture_path(folder, "errors");
    const std::filesystem::path in_path = capture_path(folder, "input");
    HANDLE out = inheritable_file(out_path, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable_file(err_path, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE in = inheritable_file(in_path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring directory = wide_from_code_page(CP_UTF8, folder);
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.c_str(), &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    CloseHandle(in);
    ProgramRun run{-1, {}, {}};
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        run.exit_code = static_cast<int>(code);
    }
    run.output = read_whole(out_path);
    run.errors = read_whole(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    std::filesystem::remove(in_path);
    return run;
}

#else

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder)
{
    const std::filesystem::path out_path = capture_path(folder, "output");
    const std::filesystem::path err_path = capture_path(folder, "errors");
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        // These pointers lead into strings, which must not change or grow until execv has used
        // them.
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    ProgramRun run{-1, {}, {}};
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The capture files are opened before chdir, so a relative folder still names them from
        // the parent's directory.
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(in, 0) < 0 ||
            dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            // _exit skips the exit handlers and unflushed stdio buffers that fork copied from the
            // test process.
            _exit(127);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    // A child ended by a signal has no exit status and leaves -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.output = read_whole(out_path);
    run.errors = read_whole(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}

#endif
