/*
 * Checks the figures and changes taken from a rating image against the text report and against
 * numbers worked by hand. The first test gives the default image and 299 pseudo-random ones to
 * both rating_figures and report_text, and expects the figures' texts at the ends of the report's
 * lines. The later tests build images field by field and pass one to rating_figures, or a before
 * and after pair to rating_changes. The random state goes by reference through the helpers, so the
 * order of draws decides what an image holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/rating_changes.h"
#include "report/rating_figures.h"
#include "report/roster.h"

namespace {

// The report's lines without their CR LF.
std::vector<std::string> report_lines(const RatingImage& image)
{
    const std::string text = report_text(image);
    std::vector<std::string> lines;
    // Relies on the text ending in CR LF: stepping two past the last pair lands on text.size() and
    // stops the loop.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool ends_with(const std::string& text, const std::string& end)
{
    // The length test comes first, since the unsigned subtraction below would wrap for a text
    // shorter than its ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fixed sequence (xorshift), so a failing image can be found again.
std::uint32_t next_random(std::uint32_t& state)
{
    // Zero maps to itself under these shifts, so the seed must be nonzero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Mostly small counts, where rounding ties happen, now and then any word.
std::int32_t random_word(std::uint32_t& random)
{
    if (next_random(random) % 8 == 0) {
        return static_cast<std::int32_t>(next_random(random));
    }
    // The remainder is cast before 3 is taken off, so the result is signed: -3 to 2996.
    return static_cast<std::int32_t>(next_random(random) % 3000) - 3;
}

RatingImage random_image(std::uint32_t& random)
{
    RatingImage image = default_rating_image();
    image.header.total_battles = random_word(random);
    image.header.total_wins = random_word(random);
    image.header.total_losses = random_word(random);
    image.header.total_draws = random_word(random);
    image.header.total_disconnects = random_word(random);
    for (CharacterRecord& record : image.characters) {
        record = {1000 + random_word(random) % 1000,
                  random_word(random),
                  random_word(random),
                  random_word(random),
                  random_word(random),
                  {}};
    }
    return image;
}

const std::string FULL_WIDTH_SPACE = "\x81\x40";

} // namespace

TEST(RatingFigures, ShowEveryNumberAsTheReportDoes)
{
    std::uint32_t random = 20240601;
    for (int round = 0; round < 300; ++round) {
        // Round 0 takes the default image, whose zero total covers rates with no battles to divide
        // by.
        const RatingImage image = round == 0 ? default_rating_image() : random_image(random);
        SCOPED_TRACE(round);
        const RatingFigures figures = rating_figures(image);
        const std::vector<std::string> lines = report_lines(image);
        // Stops the test on a short report, as the loop below indexes three lines plus one for
        // each shown slot.
        ASSERT_EQ(lines.size(), 3 + SHOWN_SLOT_COUNT);
        EXPECT_TRUE(ends_with(lines[0], std::string(":") + figures.win_rate.shown + "%"));
        EXPECT_EQ(figures.win_rate.numerator, image.header.total_wins);
        EXPECT_EQ(figures.total_disconnects, image.header.total_disconnects);
        for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
            const SlotFigures& slot = figures.slots[i];
            // Figures sit in report order, while slot.slot is the index into the image: position
            // 10 is character 11.
            const CharacterRecord& record = image.characters[slot.slot];
            EXPECT_TRUE(ends_with(lines[3 + i], std::string(" (") + slot.share.shown + "%)" +
                                                    FULL_WIDTH_SPACE + slot.name));
            EXPECT_EQ(slot.share.numerator, record.battles);
            EXPECT_EQ(slot.share.total_battles, image.header.total_battles);
            EXPECT_EQ(slot.losses, record.losses);
            EXPECT_EQ(slot.draws, record.draws);
            EXPECT_EQ(slot.rating, record.rating);
        }
    }
}

TEST(RatingFigures, KnownFigures)
{
    RatingImage worked = default_rating_image();
    worked.header = {1396, 0, 12, 7, 4, 1, 0};
    // A record puts draws before losses, the reverse of the header: this is 2 wins, no draw, 1
    // loss. Its share is 3 of the header's 12 battles, 25.0, and the win rate is 7 / 12.
    worked.characters[2] = {1532, 3, 2, 0, 1, {}};
    const RatingFigures figures = rating_figures(worked);
    EXPECT_STREQ(figures.win_rate.shown, "58.33");
    EXPECT_EQ(figures.win_rate.total_battles, 12);
    EXPECT_STREQ(figures.average_digits, "1532");
    const std::size_t slots[SHOWN_SLOT_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        EXPECT_EQ(figures.slots[i].slot, slots[i]);
        EXPECT_STREQ(figures.slots[i].name, ROSTER[slots[i]].name);
    }
    const SlotFigures& slot = figures.slots[2];
    EXPECT_EQ(slot.battles, 3);
    EXPECT_EQ(slot.wins, 2);
    EXPECT_EQ(slot.losses, 1);
    EXPECT_EQ(slot.draws, 0);
    EXPECT_STREQ(slot.share.shown, "25.0");

    // 2^24 + 1 battles divide as 2^24: 50.005 and 50.05, not 50.0049... and 50.0499...
    RatingImage float_total = default_rating_image();
    // Both numerators are below 2^24 and so exact as floats. Over the exact total they would fall
    // just short of the ties and show as 50.00 and 50.0.
    float_total.header.total_battles = 16777217;
    float_total.header.total_wins = 8389447;
    float_total.characters[0].battles = 8396997;
    EXPECT_STREQ(rating_figures(float_total).win_rate.shown, "50.01");
    EXPECT_STREQ(rating_figures(float_total).slots[0].share.shown, "50.1");
}

// Five slots of -2^31 RP over 2^31 - 1 battles, the rest of the battles
// cancelled by negative counts: 1 battle in all, an average past 2^64.
RatingImage widest_average_image()
{
    RatingImage image = default_rating_image();
    for (std::size_t k = 0; k < 5; ++k) {
        image.characters[k].rating = INT32_MIN;
        image.characters[k].battles = INT32_MAX;
    }
    for (std::size_t k = 5; k < 10; ++k) {
        image.characters[k].rating = 0;
        // The battles sum to 10737418235 - 8589934592 - 2147483642 = 1, and the zero ratings leave
        // the weighted sum at -5 * 2^31 * (2^31 - 1).
        image.characters[k].battles = k == 9 ? -2147483642 : INT32_MIN;
    }
    return image;
}

TEST(RatingFigures, AverageInFullDigitsPast64Bits)
{
    EXPECT_STREQ(rating_figures(widest_average_image()).average_digits, "-23058430081399521280");
}

TEST(RatingChanges, OverallAndOnlyTheShownSlotsThatChanged)
{
    RatingImage before = default_rating_image();
    before.header = {1396, 0, 40, 20, 18, 1, 1};
    before.characters[0] = {1600, 30, 15, 1, 14, {}};
    // Slot 11 is shown but has no weight in the average: counted in, it would make the average
    // before (1600 * 30 + 1550 * 10) / 40 = 1587.5 instead of 1600.
    before.characters[11] = {1550, 10, 5, 0, 5, {}};
    RatingImage after = before;
    after.header = {1396, 0, 45, 23, 19, 2, 1};
    after.characters[0] = {1630, 33, 17, 1, 15, {}};   // three battles: 2 wins, 1 loss
    after.characters[11] = {1540, 12, 5, 1, 6, {}};    // two battles: a draw and a loss
    after.characters[5].rating = 1490;                 // only the rating: listed
    after.characters[10] = {9999, 99, 99, 99, 99, {}}; // hidden: not listed
    after.characters[3].extra[0] = 5;                  // never read: not a change

    const RatingChanges changes = rating_changes(before, after);
    EXPECT_TRUE(any_change(changes));
    EXPECT_EQ(changes.total_battles, 5);
    EXPECT_EQ(changes.total_wins, 3);
    EXPECT_EQ(changes.total_losses, 1);
    EXPECT_EQ(changes.total_draws, 1);
    EXPECT_EQ(changes.total_disconnects, 0);
    // (1630 * 33) / 33 - (1600 * 30) / 30
    EXPECT_STREQ(changes.average_digits, "30");
    // The list is packed in rising slot order, so slot 5 is entry 1 and slot 11 entry 2.
    ASSERT_EQ(changes.slot_count, 3u);
    const SlotChange& first = changes.slots[0];
    EXPECT_EQ(first.slot, 0u);
    EXPECT_EQ(first.battles, 3);
    EXPECT_EQ(first.wins, 2);
    EXPECT_EQ(first.losses, 1);
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(first.rating, 30);
    EXPECT_EQ(changes.slots[1].slot, 5u);
    EXPECT_EQ(changes.slots[1].battles, 0);
    EXPECT_EQ(changes.slots[1].rating, -10);
    const SlotChange& second = changes.slots[2];
    EXPECT_EQ(second.slot, 11u);
    EXPECT_STREQ(second.name, ROSTER[11].name);
    EXPECT_EQ(second.losses, 1);
    EXPECT_EQ(second.draws, 1);
    EXPECT_EQ(second.rating, -10);
}

TEST(RatingChanges, NothingShownChanged)
{
    RatingImage before = default_rating_image();
    before.characters[4] = {1700, 8, 4, 0, 4, {}};
    RatingImage after = before;
    // Two battles at rating 1 in a hidden slot must not pull the average down from slot 4's 1700.
    after.characters[12] = {1, 2, 3, 4, 5, {}};
    after.characters[19].battles = 7;
    after.header.header_aux = 3;
    const RatingChanges changes = rating_changes(before, after);
    EXPECT_FALSE(any_change(changes));
    EXPECT_EQ(changes.slot_count, 0u);
    EXPECT_STREQ(changes.average_digits, "0");
}

TEST(RatingChanges, ExtremeWordsChangeExactly)
{
    RatingImage before = default_rating_image();
    before.header = {1396, 0, INT32_MIN, INT32_MAX, 0, 0, 0};
    before.characters[0] = {INT32_MAX, 1, 0, 0, 0, {}};
    RatingImage after = widest_average_image();
    after.header = {1396, 0, INT32_MAX, INT32_MIN, 0, 0, 0};
    const RatingChanges changes = rating_changes(before, after);
    // 2^31 - 1 less -2^31 is 2^32 - 1, too wide for a signed 32-bit word, so the counts' changes
    // are 64-bit.
    EXPECT_EQ(changes.total_battles, std::int64_t{UINT32_MAX});
    EXPECT_EQ(changes.total_wins, -std::int64_t{UINT32_MAX});
    EXPECT_STREQ(changes.average_digits, "-23058430083547004927"); // minus 2^31 - 1
    EXPECT_EQ(changes.slots[0].rating, std::int64_t{INT32_MIN} - INT32_MAX);
    // The other way round on purpose: the same change, negated.
    const RatingChanges back =
        rating_changes(after, before); // NOLINT(readability-suspicious-call-argument)
    // Swapping the images must flip the sign and leave the digits alone, even past 2^64.
    EXPECT_STREQ(back.average_digits, "23058430083547004927");
}
