// Writes the history of the files named on the command line as CSV on
// standard output, through the core's history and its one CSV writer, as
// the page's saved CSV must give it: each file's name without its folder,
// its modification time in whole seconds and its first 1396 bytes. For the
// page's test where the report tool has no --history yet.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rating/rating_image.h"
#include "report/history.h"
#include "report/history_csv.h"

int main(int argc, char** argv)
{
    const auto count = static_cast<std::size_t>(argc > 1 ? argc - 1 : 0);
    std::vector<std::vector<unsigned char>> contents(count);
    std::vector<std::string> names(count);
    std::size_t name_bytes = 0;
    std::vector<HistoryEntry> entries(count);
    std::vector<SnapshotSource> sources(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = argv[i + 1];
        struct stat status {};
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr || stat(path.c_str(), &status) != 0) {
            std::fprintf(stderr, "print_history_csv: cannot read %s\n", path.c_str());
            return 2;
        }
        contents[i].resize(RATING_IMAGE_SIZE);
        contents[i].resize(std::fread(contents[i].data(), 1, RATING_IMAGE_SIZE, file));
        std::fclose(file); // NOLINT(cert-err33-c): a file only read
        names[i] = path.substr(path.find_last_of('/') + 1);
        name_bytes += names[i].size();
        sources[i] = {reinterpret_cast<const unsigned char*>(names[i].data()), names[i].size(),
                      static_cast<std::int64_t>(status.st_mtime), contents[i].data(),
                      contents[i].size()};
    }
    std::vector<unsigned char> pool(name_bytes + 1);
    History history = make_history(entries.data(), count, pool.data(), pool.size());
    for (const SnapshotSource& source : sources) {
        offer_snapshot(history, source);
    }
    order_history(history);
    HistoryCsvCursor cursor{};
    char piece[4096];
    for (std::size_t length;
         (length = write_history_csv(history, cursor, piece, sizeof piece)) > 0;) {
        if (std::fwrite(piece, 1, length, stdout) != length) {
            return 2;
        }
    }
    return 0;
}
