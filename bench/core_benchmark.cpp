// The core natively: loading the rating file and building the report, against
// the floor of the same work (opening, reading and closing the same file),
// and the check value alone. Prints the ratios after Google Benchmark's table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/sample_rating.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"
#include "report/build_report.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/kept_name.h"

namespace {

constexpr int HISTORY_COPIES = 10000;

void append_to_text(ReportPiece piece, void* context)
{
    static_cast<std::string*>(context)->append(piece.text, piece.length);
}

void load_and_report(benchmark::State& state)
{
    std::string text;
    for (auto iteration : state) {
        (void)iteration;
        text.clear();
        const RatingImage image = load_rating_image();
        build_report(image, append_to_text, &text);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
}

// The same system calls the loader makes, and nothing else.
void read_floor(benchmark::State& state)
{
    unsigned char buffer[RATING_IMAGE_SIZE];
    for (auto iteration : state) {
        (void)iteration;
        const int file = open("Rating.sav", O_RDONLY | O_CLOEXEC);
        const ssize_t count = read(file, buffer, sizeof buffer);
        close(file);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(buffer);
    }
}

// The two halves of load_and_report, to show where its time goes.
void load_only(benchmark::State& state)
{
    for (auto iteration : state) {
        (void)iteration;
        RatingImage image = load_rating_image();
        benchmark::DoNotOptimize(image);
    }
}

void report_only(benchmark::State& state)
{
    const RatingImage image = sample_rating_image();
    std::string text;
    for (auto iteration : state) {
        (void)iteration;
        text.clear();
        build_report(image, append_to_text, &text);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
}

void check_value(benchmark::State& state)
{
    const RatingImage image = sample_rating_image();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&image);
    for (auto iteration : state) {
        (void)iteration;
        benchmark::DoNotOptimize(rating_check_value(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CHECK_VALUE_SPAN));
}

// A history's copies: `count` sealed images, each after one more battle,
// kept-named a minute apart.
struct HistoryCopies {
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<std::string> names;
};

const HistoryCopies& history_copies()
{
    static const HistoryCopies copies = [] {
        HistoryCopies made;
        RatingImage image = sample_rating_image();
        for (int i = 0; i < HISTORY_COPIES; ++i) {
            image.header.total_battles += 1;
            image.characters[i % 10].battles += 1;
            image.characters[i % 10].rating += i % 3 - 1;
            made.bytes.push_back(bytes_of(sealed(image)));
            char name[KEPT_NAME_MAX_LENGTH];
            made.names.emplace_back(
                name, write_kept_name(1709251200 + 60 * std::int64_t{i}, 0, name, sizeof name));
        }
        return made;
    }();
    return copies;
}

History offer_all(std::vector<HistoryEntry>& entries, std::vector<unsigned char>& names)
{
    const HistoryCopies& copies = history_copies();
    History history = make_history(entries.data(), entries.size(), names.data(), names.size());
    // Offered newest first, so the order has work to do.
    for (std::size_t i = copies.bytes.size(); i > 0; --i) {
        const std::string& name = copies.names[i - 1];
        const std::vector<unsigned char>& bytes = copies.bytes[i - 1];
        offer_snapshot(history, {reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                                 0, bytes.data(), bytes.size()});
    }
    return history;
}

// Per snapshot: offering a copy (its check, key and words) and ordering them.
void history_offer_and_order(benchmark::State& state)
{
    std::vector<HistoryEntry> entries(HISTORY_COPIES);
    std::vector<unsigned char> names(HISTORY_COPIES * KEPT_NAME_LENGTH);
    for (auto iteration : state) {
        (void)iteration;
        History history = offer_all(entries, names);
        order_history(history);
        benchmark::DoNotOptimize(history.count);
    }
    state.SetItemsProcessed(state.iterations() * HISTORY_COPIES);
}

// The copies offered and ordered once, for the benchmarks that read a
// history; its entries and names live as long as it does.
const History& ordered_history()
{
    static std::vector<HistoryEntry> entries(HISTORY_COPIES);
    static std::vector<unsigned char> names(HISTORY_COPIES * KEPT_NAME_LENGTH);
    static const History history = [] {
        History made = offer_all(entries, names);
        order_history(made);
        return made;
    }();
    return history;
}

// Per snapshot: its step from the one before.
void history_steps(benchmark::State& state)
{
    const History& history = ordered_history();
    for (auto iteration : state) {
        (void)iteration;
        for (std::size_t i = 0; i < history.count; ++i) {
            benchmark::DoNotOptimize(snapshot_step(history, i).played_count);
        }
    }
    state.SetItemsProcessed(state.iterations() * HISTORY_COPIES);
}

// Per snapshot: its CSV row, through a buffer of 64 KiB.
void history_csv(benchmark::State& state)
{
    const History& history = ordered_history();
    std::vector<char> buffer(1 << 16);
    for (auto iteration : state) {
        (void)iteration;
        HistoryCsvCursor cursor{};
        while (write_history_csv(history, cursor, buffer.data(), buffer.size()) != 0) {
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * HISTORY_COPIES);
}

BENCHMARK(load_and_report)->Unit(benchmark::kNanosecond);
BENCHMARK(read_floor)->Unit(benchmark::kNanosecond);
BENCHMARK(load_only)->Unit(benchmark::kNanosecond);
BENCHMARK(report_only)->Unit(benchmark::kNanosecond);
BENCHMARK(check_value)->Unit(benchmark::kNanosecond);
BENCHMARK(history_offer_and_order)->Unit(benchmark::kNanosecond);
BENCHMARK(history_steps)->Unit(benchmark::kNanosecond);
BENCHMARK(history_csv)->Unit(benchmark::kNanosecond);

// Google Benchmark hands results only to a reporter: this one shows its usual
// table and keeps each benchmark's median time per iteration for the ratios.
struct RatioReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> median_ns;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                median_ns[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string make_work_folder()
{
    char folder[] = "/tmp/quillmere-bench-XXXXXX";
    return mkdtemp(folder) != nullptr ? std::string(folder) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    // Repetitions interleaved at random, so a slow spell of the machine falls
    // on both sides of a ratio; the command line can still override these.
    std::vector<char*> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=15";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string min_time = "--benchmark_min_time=0.1";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    arguments.insert(arguments.end(),
                     {repetitions.data(), interleave.data(), min_time.data(), aggregates.data()});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    const std::string folder = make_work_folder();
    if (folder.empty() || chdir(folder.c_str()) != 0 ||
        !write_rating_file("Rating.sav", sample_rating_image())) {
        std::fprintf(stderr, "cannot set up a rating file in %s\n", folder.c_str());
        return 1;
    }
    if (load_rating_image().header.image_size != static_cast<std::int32_t>(RATING_IMAGE_SIZE)) {
        std::fprintf(stderr, "the sample rating file is not accepted\n");
        return 1;
    }

    RatioReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    unlink("Rating.sav");
    rmdir(folder.c_str());

    const auto& ns = reporter.median_ns;
    for (const char* name :
         {"load_and_report", "read_floor", "load_only", "report_only", "check_value"}) {
        if (!ns.contains(name)) {
            std::fprintf(stderr, "benchmark %s did not run (a filter, or no repetitions)\n", name);
            return 1;
        }
    }
    const double core = ns.at("load_and_report");
    const double floor = ns.at("read_floor");
    const double ratio = core / floor;
    std::printf("core (load_rating_image + build_report into a string) against its read floor"
                " (open, read 1396 bytes, close): ratio %.2f\n",
                ratio);
    std::printf("  the parts against the same floor: load_rating_image %.2f, build_report %.2f\n",
                ns.at("load_only") / floor, ns.at("report_only") / floor);
    std::printf("rating_check_value: %.2f ns per byte\n",
                ns.at("check_value") / static_cast<double>(CHECK_VALUE_SPAN));
    if (ns.contains("history_offer_and_order") && ns.contains("history_steps") &&
        ns.contains("history_csv")) {
        std::printf("history of %d snapshots, per snapshot: offered and ordered %.0f ns, its step"
                    " %.0f ns, its CSV row %.0f ns; storage %zu bytes per snapshot and its kept"
                    " name\n",
                    HISTORY_COPIES, ns.at("history_offer_and_order") / HISTORY_COPIES,
                    ns.at("history_steps") / HISTORY_COPIES, ns.at("history_csv") / HISTORY_COPIES,
                    sizeof(HistoryEntry) + KEPT_NAME_LENGTH);
    }
    return 0;
}
