#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "cli/watch/kept_files.h"
#include "fixtures.h"
#include "rating/rating_image.h"

namespace {

std::vector<unsigned char> image_of(std::int32_t battles)
{
    RatingImage image = default_rating_image();
    image.header.total_battles = battles;
    image.header.total_wins = battles;
    return bytes_of(sealed(image));
}

} // namespace

// Within one second: a state, a reset and the first state put back, each
// kept in the order seen; the same bytes again a second later are kept
// again. Another watch keeping the same states into the same folder finds
// each under its name and writes none again.
TEST(KeptFolder, EveryStateIsKeptInTheOrderSeen)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quillmere-kept-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(folder);
    const std::int64_t second = 1714594500; // 2024-05-01T20:15:00Z
    const std::vector<unsigned char> played = image_of(120);
    const std::vector<unsigned char> reset = image_of(2);
    std::string name;
    std::string error;

    KeptFolder first;
    first.folder = folder.string();
    EXPECT_EQ(keep_snapshot(first, played.data(), second, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z.sav") << error;
    EXPECT_EQ(keep_snapshot(first, reset.data(), second, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z-2.sav") << error;
    EXPECT_EQ(keep_snapshot(first, played.data(), second, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z-3.sav") << error;
    EXPECT_EQ(keep_snapshot(first, reset.data(), second + 1, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201501Z.sav") << error;

    KeptFolder second_watch;
    second_watch.folder = folder.string();
    const char* const names[] = {"Rating-20240501T201500Z.sav", "Rating-20240501T201500Z-2.sav",
                                 "Rating-20240501T201500Z-3.sav"};
    const std::vector<unsigned char>* states[] = {&played, &reset, &played};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keep_snapshot(second_watch, states[i]->data(), second, name, error),
                  KeepOutcome::already_there);
        EXPECT_EQ(name, names[i]);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              4);
    std::filesystem::remove_all(folder);
}
