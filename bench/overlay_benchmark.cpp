// One overlay update as a watch makes it after a save of one match: the
// figures' texts worked out and the files whose text changed written and
// renamed over the old ones, in a folder on this disk. Prints the median,
// the fastest and the slowest of the updates, in microseconds.
//
// Usage: quillmere_overlay_benchmark [FOLDER [UPDATES]]
// FOLDER (default overlay-benchmark, in the working folder) is made and left.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sample_rating.h"
#include "cli/watch/overlay.h"
#include "report/history.h"
#include "report/record_counts.h"

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "overlay-benchmark";
    const long updates = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2000;
    if (updates < 1) {
        std::fprintf(stderr, "usage: quillmere_overlay_benchmark [FOLDER [UPDATES]]\n");
        return 2;
    }
    const RecordFigures first = record_figures(sample_rating_image());
    RecordFigures before = first;
    Overlay overlay;
    start_overlay(overlay, folder, Language::japanese);
    OverlayFigures shown = overlay_at_start(before, Peaks{});
    update_overlay(overlay, shown);
    std::vector<double> microseconds;
    microseconds.reserve(static_cast<std::size_t>(updates));
    for (long i = 0; i < updates; ++i) {
        // One more battle won by the first shown character, rating +8.
        RecordFigures after = before;
        after.overall.battles += 1;
        after.overall.wins += 1;
        after.slots[0].battles += 1;
        after.slots[0].wins += 1;
        after.slots[0].rating = to_wide_integer(1500 + 8 * (i % 100));
        after.overall.rating = to_wide_integer(1500 + i % 100);
        const SnapshotStep step = step_between(before, after);
        const RecordFigures session = figures_difference(after, first);
        const auto start = std::chrono::steady_clock::now();
        shown = overlay_after_step(shown, before, after, step, session, Language::japanese);
        update_overlay(overlay, shown);
        const auto end = std::chrono::steady_clock::now();
        microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        before = after;
    }
    std::sort(microseconds.begin(), microseconds.end());
    std::printf("overlay update (%ld updates, into %s): median %.1f us, fastest %.1f us, "
                "slowest %.1f us\n",
                updates, folder.c_str(), microseconds[microseconds.size() / 2],
                microseconds.front(), microseconds.back());
    return 0;
}
