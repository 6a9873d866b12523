/*
 * Checks kept save names from three sides: reading a name into its time and number, writing a name
 * from them, and ordering names. Small helpers turn strings into the pointer and length pairs that
 * the functions under test take. Written names are fed back to the reader, so a change of format
 * has to be made on both sides. The ordering test rests on the same split between kept names and
 * lookalikes as the reader's table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/kept_name.h"

namespace {

KeptName read(const std::string& name)
{
    return read_kept_name(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

std::string kept_name(std::int64_t seconds, std::uint32_t number)
{
    char text[KEPT_NAME_MAX_LENGTH] = {};
    // A refused write returns length 0, which gives an empty string here; the tests below
    // recognise a refusal by that. Building from pointer and length means the buffer needs no
    // terminator.
    return {text, write_kept_name(seconds, number, text, sizeof text)};
}

int compare(const std::string& a, const std::string& b)
{
    return compare_file_names(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                              reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

} // namespace

TEST(KeptName, NamesTheToolKeepsGiveTheirTime)
{
    struct Row {
        const char* name;
        std::int64_t time; // -1: not a kept name
        // Digits as text, because a number may be too long for 64 bits: one row has 24 digits.
        const char* number;
    };
    const Row rows[] = {
        {"Rating-19700101T000000Z.sav", 0, ""},
        {"Rating-20240229T235959Z.sav", 1709251199, ""},
        {"Rating-99991231T235959Z.sav", 253402300799, ""},
        {"Rating-20240229T235959Z-2.sav", 1709251199, "2"},
        {"Rating-20240229T235959Z-10.sav", 1709251199, "10"},
        {"Rating-20240229T235959Z-123456789012345678901234.sav", 1709251199,
         "123456789012345678901234"},
        // Only looks like one: read by the file's time.
        {"Rating-20230229T000000Z.sav", -1, ""}, // no 29 February in 2023
        {"Rating-20240431T000000Z.sav", -1, ""},
        {"Rating-20241301T000000Z.sav", -1, ""},
        {"Rating-20240100T000000Z.sav", -1, ""},
        {"Rating-20240101T240000Z.sav", -1, ""},
        {"Rating-20240101T006000Z.sav", -1, ""},
        {"Rating-20240101T000060Z.sav", -1, ""}, // no leap seconds
        {"Rating-19691231T235959Z.sav", -1, ""},
        {"Rating-20240101T000000Z-1.sav", -1, ""}, // the tool starts at -2
        {"Rating-20240101T000000Z-0.sav", -1, ""},
        {"Rating-20240101T000000Z-02.sav", -1, ""},
        {"Rating-20240101T000000Z-.sav", -1, ""},
        {"Rating-20240101T000000Z-2a.sav", -1, ""},
        {"Rating-20240101T000000Z--2.sav", -1, ""},
        {"Rating-20240101T000000Z_2.sav", -1, ""},
        {"Rating-20240101T000000Z.SAV", -1, ""},
        {"rating-20240101T000000Z.sav", -1, ""},
        {"Rating-20240101t000000Z.sav", -1, ""},
        {"Rating-20240101T000000z.sav", -1, ""},
        {"Rating-2024010T1000000Z.sav", -1, ""},
        {"Rating-20240101T000000Z.sav.tmp", -1, ""},
        {".Rating-20240101T000000Z.tmp", -1, ""},
        {"Rating-+0240101T000000Z.sav", -1, ""},
        {"Rating-20240101T000000Z.sa", -1, ""},
        {"Rating.sav", -1, ""},
        {"", -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        const KeptName kept = read(name);
        EXPECT_EQ(kept.kept, row.time >= 0);
        if (kept.kept) {
            EXPECT_EQ(kept.time, row.time);
            // number_at has to stay within the name even when number_length is 0, because substr
            // throws for a start past the end.
            EXPECT_EQ(name.substr(kept.number_at, kept.number_length), row.number);
        }
    }
}

TEST(KeptName, WrittenNamesReadBack)
{
    EXPECT_EQ(kept_name(1709251199, 0), "Rating-20240229T235959Z.sav");
    EXPECT_EQ(kept_name(1709251199, 1), "Rating-20240229T235959Z.sav");
    EXPECT_EQ(kept_name(0, 2), "Rating-19700101T000000Z-2.sav");
    EXPECT_EQ(kept_name(253402300799, 4294967295u), "Rating-99991231T235959Z-4294967295.sav");
    EXPECT_EQ(kept_name(-1, 0), "");
    EXPECT_EQ(kept_name(253402300800, 0), "");
    // Exactly the plain name's length, with no byte for a terminator. The suffix -2 needs two
    // characters more, so that write returns 0, while the plain name fills the buffer.
    char small[KEPT_NAME_LENGTH];
    EXPECT_EQ(write_kept_name(0, 2, small, sizeof small), 0u);
    EXPECT_EQ(write_kept_name(0, 0, small, sizeof small), KEPT_NAME_LENGTH);

    // The step is 31,712,032 seconds, which is 367 days and 3,232 seconds, so both the date and
    // the time of day move on each round.
    for (std::int64_t seconds = 0; seconds <= 253402300799; seconds += 86399 * 367 + 3599) {
        for (const std::uint32_t number : {0u, 2u, 99u}) {
            const std::string name = kept_name(seconds, number);
            const KeptName kept = read(name);
            ASSERT_TRUE(kept.kept) << name;
            ASSERT_EQ(kept.time, seconds) << name;
            ASSERT_EQ(kept.number_length, number == 0 ? 0u : std::to_string(number).size());
        }
    }
}

// Names in their order: bytes, but one time's kept names together, by N.
TEST(KeptName, FileNamesSortByBytesAndKeptNumbers)
{
    // Plain bytes would put -10 before -2, and -2.sav before .sav, since '-' is below '.'. Kept
    // names of one time instead stand together where the plain name belongs. That is why -3x.sav,
    // which is not kept, comes before -2.sav although its bytes are higher. The last two entries
    // need bytes compared as unsigned: as signed values they would sort before the letters.
    const std::vector<std::string> in_order = {
        "",
        "A.sav",
        "Rating-20240101T000000Z-1.sav", // only looks kept: its bytes
        "Rating-20240101T000000Z-10x.sav",
        "Rating-20240101T000000Z-3x.sav",
        "Rating-20240101T000000Z.sav",
        "Rating-20240101T000000Z-2.sav",
        "Rating-20240101T000000Z-9.sav",
        "Rating-20240101T000000Z-10.sav",
        "Rating-20240101T000000Z-123456789012345678901.sav",
        "Rating-20240101T000000Z.sav.bak",
        "Rating-20240101T000001Z.sav",
        "Rating-20240101T000001Z-2.sav",
        "Rating.sav",
        "a.sav",
        "\x93\xBC.sav",
        "\xFF",
    };
    for (std::size_t i = 0; i < in_order.size(); ++i) {
        for (std::size_t j = 0; j < in_order.size(); ++j) {
            SCOPED_TRACE(in_order[i] + " against " + in_order[j]);
            // Each pair is tried both ways round and each name against itself, and the result must
            // be exactly -1, 0 or 1, not just a sign.
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compare(in_order[i], in_order[j]), expected);
        }
    }
}
