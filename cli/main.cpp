// The report tool's entry: the arguments as UTF-8, whatever the system.
#include <string>
#include <vector>

#include "cli/console_start.h"

#ifdef _WIN32
#include <windows.h>

#include "cli/system/wide_text.h"

// Built with -municode: the arguments come as UTF-16, so any file name works.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(code_page_from_wide(argv[i], CP_UTF8));
    }
    return run_started(arguments);
}
#else
int main(int argc, char** argv)
{
    return run_started(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
