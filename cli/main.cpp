// The report tool's entry: the arguments as UTF-8, whatever the system.
#include <string>
#include <vector>

#include "cli/report_tool.h"

#ifdef _WIN32
#include <windows.h>

// Built with -municode: the arguments come as UTF-16, so any file name works.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), length, nullptr, nullptr);
        arguments.push_back(argument);
    }
    return run_report_tool(arguments);
}
#else
int main(int argc, char** argv)
{
    return run_report_tool(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
