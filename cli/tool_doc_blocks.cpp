// Prints one of the blocks docs/report-tool.md holds from the option table:
// scripts/tool-doc-blocks.sh writes them into the document and checks them.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/options.h"

int main(int argc, char** argv)
{
    const struct {
        const char* name;
        std::string (*block)();
    } blocks[] = {
        {"synopsis", synopsis_block},
        {"options table", options_table_block},
        {"exit status table", exit_status_block},
    };
    for (const auto& block : blocks) {
        if (argc == 2 && std::string_view(argv[1]) == block.name) {
            // Blank lines about it, so that Markdown reads it apart from its markers.
            const std::string text = "\n" + block.block() + "\n";
            return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                           std::fflush(stdout) == 0
                       ? 0
                       : 1;
        }
    }
    std::fputs("usage: tool_doc_blocks 'synopsis' | 'options table' | 'exit status table'\n",
               stderr);
    return 2;
}
