#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "cli/kept_files.h"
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

// Within one second: a state, a reset and the first state put back. The
// restore is kept after the reset, so that the folder's history reads it as
// the watch did; another watch keeping into the same folder keeps none of
// them again.
TEST(KeptFolder, ARestoreWithinOneSecondIsKeptAfterTheReset)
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
    EXPECT_EQ(keep_snapshot(first, played.data(), second, false, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z.sav") << error;
    EXPECT_EQ(keep_snapshot(first, reset.data(), second, false, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z-2.sav") << error;
    EXPECT_EQ(keep_snapshot(first, played.data(), second, true, name, error), KeepOutcome::kept);
    EXPECT_EQ(name, "Rating-20240501T201500Z-3.sav") << error;
    // Not a restore: bytes already there are not kept again.
    EXPECT_EQ(keep_snapshot(first, played.data(), second + 1, false, name, error),
              KeepOutcome::already_there);

    KeptFolder second_watch;
    second_watch.folder = folder.string();
    EXPECT_EQ(keep_snapshot(second_watch, played.data(), second, true, name, error),
              KeepOutcome::already_there);
    EXPECT_EQ(keep_snapshot(second_watch, reset.data(), second, false, name, error),
              KeepOutcome::already_there);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);
    std::filesystem::remove_all(folder);
}
