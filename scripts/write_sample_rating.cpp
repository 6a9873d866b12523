// Writes a sealed sample "Rating.sav" with plausible figures, for trying the
// program and the report tool, and for the screenshots and the tool's samples:
//   write_sample_rating PATH [--later | --one-more | --fresh]
// --later writes the same player after one more session, --one-more after
// one more won match beyond that, --fresh a file just begun (for a restart).
#include <cstdio>
#include <cstring>

#include "fixtures.h"

namespace {

const char USAGE[] = "usage: write_sample_rating PATH [--later | --one-more | --fresh]\n";

const char HELP[] =
    "Writes a sample rating file to PATH (replacing it): one player's record with figures in\n"
    "eleven character slots, sealed with a valid size word, byte sum and check value, as the\n"
    "game writes it. Try the window and quillmere-report on it.\n"
    "\n"
    "  --later     the same player after one more session, to compare with --since\n"
    "  --one-more  after that session and one more won match\n"
    "  --fresh     a file just begun, with two battles (a restart in a history)\n"
    "  -h, --help  show this help\n";

// Changes to a slot: rating, battles, wins, draws, losses added.
struct SlotChange {
    int slot;
    int fields[5];
};

// The session --later adds, and the match --one-more adds after it.
constexpr SlotChange SESSION[] = {{0, {6, 2, 1, 1, 0}}, {4, {18, 5, 3, 0, 2}}};
constexpr SlotChange ONE_MORE[] = {{4, {8, 1, 1, 0, 0}}};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    }
    const char* variant = argc == 3 ? argv[2] : "";
    const bool later = std::strcmp(variant, "--later") == 0;
    const bool one_more = std::strcmp(variant, "--one-more") == 0;
    const bool fresh = std::strcmp(variant, "--fresh") == 0;
    if (argc != 2 && !later && !one_more && !fresh) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    RatingImage image = default_rating_image();
    // rating, battles, wins, draws, losses for slots 0 ... 11
    int slots[12][5] = {
        {1632, 48, 29, 2, 17}, {1555, 31, 17, 1, 13}, {1532, 3, 2, 0, 1},   {1498, 12, 6, 0, 6},
        {1710, 57, 38, 3, 16}, {1476, 9, 4, 0, 5},    {1521, 20, 11, 1, 8}, {1387, 6, 1, 0, 5},
        {1500, 0, 0, 0, 0},    {1603, 15, 9, 1, 5},   {1500, 0, 0, 0, 0},   {1588, 11, 7, 0, 4},
    };
    int disconnects = 2;
    const auto apply = [&slots](const SlotChange& change) {
        for (int field = 0; field < 5; ++field) {
            slots[change.slot][field] += change.fields[field];
        }
    };
    if (later || one_more) {
        for (const SlotChange& change : SESSION) {
            apply(change);
        }
    }
    if (one_more) {
        for (const SlotChange& change : ONE_MORE) {
            apply(change);
        }
    }
    if (fresh) {
        for (int(&slot)[5] : slots) {
            slot[0] = 1500;
            slot[1] = slot[2] = slot[3] = slot[4] = 0;
        }
        apply({4, {16, 2, 1, 0, 1}});
        disconnects = 0;
    }
    int battles = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
    for (int k = 0; k < 12; ++k) {
        CharacterRecord& record = image.characters[k];
        record.rating = slots[k][0];
        record.battles = slots[k][1];
        record.wins = slots[k][2];
        record.draws = slots[k][3];
        record.losses = slots[k][4];
        battles += record.battles;
        wins += record.wins;
        draws += record.draws;
        losses += record.losses;
    }
    image.header = {0, 0, battles + disconnects, wins, losses, draws, disconnects};
    if (!write_file(argv[1], bytes_of(sealed(image)))) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
