/*
 * Tests turning the bytes of a rating file into an image, first from memory and then from
 * Rating.sav in the working directory. Each memory case starts from one sealed sample, damages a
 * copy and expects the whole default image back, never a partly read one. The file tests run
 * inside a fixture that changes the working directory, which the whole process shares, so they
 * must not run in parallel threads. Images are compared as raw bytes, which also covers fields
 * that no test names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool same_bytes(const RatingImage& a, const RatingImage& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

RatingImage sample_image()
{
    RatingImage image = default_rating_image();
    image.header.header_aux = -123456789;
    image.header.total_battles = 12;
    image.header.total_wins = 7;
    image.header.total_losses = 4;
    image.header.total_draws = 1;
    image.characters[2] = {1532, 3, 2, 0, 1, {}};
    // Inconsistent counts and every carried word are kept as they are.
    image.characters[5] = {-40, 2, 9, -1, 0, {}};
    // Filled after the assignments above, whose {} clears extra. The pattern makes a misplaced
    // word visible: character 2, word 3 holds 0x03030303 + 3 = 0x03030306.
    for (std::size_t k = 0; k < CHARACTER_COUNT; ++k) {
        for (int i = 0; i < 12; ++i) {
            image.characters[k].extra[i] = static_cast<std::int32_t>(0x01010101u * (k + 1) + i);
        }
    }
    // Sealing comes last, because a later change to the contents would no longer match the
    // integrity words.
    return sealed(image);
}

} // namespace

TEST(RatingImageFromBytes, AcceptsASealedImageUnchanged)
{
    const RatingImage image = sample_image();
    const std::vector<unsigned char> bytes = bytes_of(image);
    EXPECT_TRUE(same_bytes(rating_image_from_bytes(bytes.data(), bytes.size()), image));
}

TEST(RatingImageFromBytes, ReadsOnlyTheFirst1396BytesOfALongerFile)
{
    const RatingImage image = sample_image();
    std::vector<unsigned char> bytes = bytes_of(image);
    // The filler is not zero, so trailing bytes that slipped into the byte sum would change it;
    // zeros would go unnoticed there.
    bytes.resize(4000, 0xEE);
    EXPECT_TRUE(same_bytes(rating_image_from_bytes(bytes.data(), bytes.size()), image));
}

TEST(RatingImageFromBytes, RejectsEveryBrokenCheck)
{
    const std::vector<unsigned char> good = bytes_of(sample_image());
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte short", {good.begin(), good.end() - 1}});

    // The integrity words are made again after the change, which leaves the size word as the one
    // thing wrong.
    RatingImage wrong_size = sample_image();
    wrong_size.header.image_size = 1397;
    cases.push_back({"size word 1397, sums remade", bytes_of(with_integrity_words(wrong_size))});

    // The offsets include both edges: 4 is the first byte after the size word, and 1387 the last
    // one before the byte sum word at 1388. Flipping the lowest bit moves a byte by one, so the
    // sum is sure to differ.
    for (const std::size_t offset :
         {std::size_t{4}, std::size_t{8}, std::size_t{700}, std::size_t{1387}}) {
        Case flipped{"byte flipped in the summed span", good};
        flipped.bytes[offset] ^= 0x01;
        cases.push_back(flipped);
    }

    Case bad_sum{"byte sum word off by one", good};
    bad_sum.bytes[1388] ^= 0x01;
    cases.push_back(bad_sum);

    // Every other broken case also breaks the check value, which covers the
    // byte sum word: only this one fails at the byte sum alone.
    RatingImage sum_only = sample_image();
    // The order matters: the check value is computed over the altered byte sum, so it has to come
    // second.
    sum_only.byte_sum += 1;
    sum_only.check_value = rating_check_value(bytes_of(sum_only).data());
    cases.push_back({"byte sum off by one, check value made right over it", bytes_of(sum_only)});

    Case bad_check{"check value word off by one bit", good};
    bad_check.bytes[1395] ^= 0x80;
    cases.push_back(bad_check);

    // A standard CRC-32 over the same span must be refused, so rating_check_value cannot be
    // swapped for a library's CRC-32.
    Case crc{"published CRC-32 in the last word", good};
    const std::uint32_t published = published_crc32(good.data(), CHECK_VALUE_SPAN);
    std::memcpy(crc.bytes.data() + CHECK_VALUE_SPAN, &published, 4);
    cases.push_back(crc);

    const RatingImage fallback = default_rating_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the empty case, data() may be null with a size of 0, so the size has to be looked at
        // before a byte is read.
        EXPECT_TRUE(same_bytes(rating_image_from_bytes(c.bytes.data(), c.bytes.size()), fallback));
    }
}

TEST(RatingImageFromBytes, TheDefaultImageItselfIsNotAValidFile)
{
    const std::vector<unsigned char> bytes = bytes_of(default_rating_image());
    EXPECT_TRUE(
        same_bytes(rating_image_from_bytes(bytes.data(), bytes.size()), default_rating_image()));
}

// Runs each test in a fresh empty working directory.
class LoadRatingImage : public testing::Test {
protected:
    // The old directory is saved before anything changes, so TearDown can return to it. The test's
    // name and a random number keep simultaneous runs apart, and remove_all clears a leftover
    // folder of the same name before the new one is made.
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("quillmere-load-") + info->name() + "-" +
                   std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        // Leave the folder first: Windows does not delete a process's current directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

TEST_F(LoadRatingImage, MissingFileGivesTheDefaultImage)
{
    EXPECT_TRUE(same_bytes(load_rating_image(), default_rating_image()));
    EXPECT_FALSE(std::filesystem::exists("Rating.sav")); // never created
}

TEST_F(LoadRatingImage, ValidFileIsReadAndLeftAsItWas)
{
    const RatingImage image = sample_image();
    std::vector<unsigned char> bytes = bytes_of(image);
    bytes.resize(1500, 0x11);
    ASSERT_TRUE(write_file("Rating.sav", bytes));
    // Taken before the load, so a rewrite would show even if it put back the same bytes. The size
    // check below shows that the 104 extra bytes are not trimmed.
    const auto written = std::filesystem::last_write_time("Rating.sav");

    EXPECT_TRUE(same_bytes(load_rating_image(), image));
    EXPECT_EQ(std::filesystem::file_size("Rating.sav"), 1500u);
    EXPECT_EQ(std::filesystem::last_write_time("Rating.sav"), written);
}

TEST_F(LoadRatingImage, ShortOrEmptyFileOrFolderGivesTheDefaultImage)
{
    std::vector<unsigned char> bytes = bytes_of(sample_image());
    bytes.pop_back();
    ASSERT_TRUE(write_file("Rating.sav", bytes));
    EXPECT_TRUE(same_bytes(load_rating_image(), default_rating_image()));

    ASSERT_TRUE(write_file("Rating.sav", {}));
    EXPECT_TRUE(same_bytes(load_rating_image(), default_rating_image()));

    // The file has to go first, since a directory cannot be created under a name that a file
    // holds.
    std::filesystem::remove("Rating.sav");
    std::filesystem::create_directory("Rating.sav");
    EXPECT_TRUE(same_bytes(load_rating_image(), default_rating_image()));
}

#ifdef _WIN32
TEST_F(LoadRatingImage, FileHeldOpenElsewhereGivesTheDefaultImage)
{
    const RatingImage image = sample_image();
    ASSERT_TRUE(write_file("Rating.sav", bytes_of(image)));
    // Even a handle that lets others read and write blocks our unshared open.
    HANDLE other = CreateFileA("Rating.sav", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(same_bytes(load_rating_image(), default_rating_image()));
    // Closed before the second load, which then succeeds and so shows that the open handle alone
    // was in the way. It must also be closed before TearDown, because it was opened without delete
    // sharing and would keep the folder from being removed.
    CloseHandle(other);
    EXPECT_TRUE(same_bytes(load_rating_image(), image));
}
#endif
