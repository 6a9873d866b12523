// The history over any set of copies: the input is read as copies, each
// with a name (kept-looking or any bytes), a file time (near others for
// ties, at the edges of the years 1970 ... 9999, or any) and bytes (a sealed
// image edited from the one before, a repeat of an earlier copy, a damaged
// or cut one, or any bytes). Then the history's rules must hold:
// - each copy's outcome and time as an independent reading finds them: the
//   bytes' check, a kept name (parsed here with the C++ calendar) giving
//   the time, else the file time, within the years 1970 ... 9999;
// - the snapshots in order (time, total battles, name), no two with the same
//   bytes, every valid copy's bytes in one of them, held by its earliest copy;
// - the same history for the copies offered in the reverse order, and from
//   ordering it again;
// - each step the difference of its neighbours' figures (from their real
//   images), the characters played those whose battles rose, a restart
//   exactly where total battles fall;
// - the CSV, written through a buffer of the input's size, read back by a
//   strict RFC 4180 reader: every field whole, the name repaired to UTF-8 as
//   an independent decoder does (with a leading ' where a spreadsheet would
//   read a formula), the figures as the report shows them;
// - the runs as an independent reading of the real images finds them: no
//   run spans a restart, the current streak and the longest win run;
// - the sessions for a few gaps: they cover the snapshots in order, split
//   exactly where a snapshot comes more than the gap after the one before,
//   and what each played is the sum of its own steps that are not restarts;
// - the peaks: each the highest rating in any snapshot, the first holding it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "rating/integrity.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/figure_text.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/kept_name.h"
#include "report/peaks.h"
#include "report/record_counts.h"
#include "report/record_runs.h"
#include "report/roster.h"
#include "report/roster_utf8.h"
#include "report/sessions.h"
#include "report/utc_time.h"
#include "tests/support/rfc4180_reader.h"
#include "tests/support/same_figures.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A reading cursor over the fuzz input. Past the end byte() gives 0 and leaves `at` alone, so a
// reader needs no length check of its own; a loop that runs until the input is used up must test
// empty(), because reading itself does not fail.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;

    bool empty() const
    {
        return at >= size;
    }
    std::uint8_t byte()
    {
        return at < size ? data[at++] : 0;
    }
    // Little-endian: with the bytes 34 12 next, word(2) gives 0x1234. `bytes` must be at most 8,
    // since a shift by 64 or more is undefined.
    std::uint64_t word(std::size_t bytes)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // Widened before the shift: a byte promoted to int could not be shifted by 32 or more.
            value |= std::uint64_t{byte()} << (8 * i);
        }
        return value;
    }
};

// One file offered to the history. Its index in the vector is what ties the results together:
// read.offered[i] answers copies[i], and an entry's `source` is used as an index into the same
// vector.
struct Copy {
    std::string name;
    std::int64_t file_time;
    Bytes bytes;
};

constexpr std::int64_t BASE_TIME = 1709251200; // 2024-03-01T00:00:00Z
// Bounds the work for one input: check_runs reads all the steps again for each prefix of the
// history, so its cost grows with the square of the snapshots.
constexpr std::size_t MOST_COPIES = 24;

// Gives an image the size field, byte sum and check value that belong to it. `image` is taken by
// value, so the size set here does not reach the caller's copy.
Bytes sealed_bytes(RatingImage image)
{
    image.header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE);
    Bytes bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    // The sum is stored before the check value is computed, so whatever rating_check_value reads
    // of the buffer is already final. Any later change to the bytes needs both steps again, in
    // this order.
    const std::uint32_t sum = byte_sum(bytes.data(), BYTE_SUM_SPAN);
    std::memcpy(bytes.data() + BYTE_SUM_SPAN, &sum, 4);
    const std::uint32_t check = rating_check_value(bytes.data());
    std::memcpy(bytes.data() + CHECK_VALUE_SPAN, &check, 4);
    return bytes;
}

// Takes bytes of any length: short ones leave the rest of the image zero, and bytes past the image
// are ignored. No validity is checked here.
RatingImage image_of(const Bytes& bytes)
{
    RatingImage image{};
    std::memcpy(&image, bytes.data(), std::min(bytes.size(), sizeof image));
    return image;
}

// A small change or any word, so that ties, rises and falls all happen.
std::int32_t edited_value(Input& input, std::int32_t old)
{
    // The low two bits choose the kind of edit and the bits above them the amount: 12 is kind 0
    // and adds 3, 9 is kind 1 and subtracts 2. An amount of 0 is possible, so an edit may leave
    // the value as it was.
    const std::uint8_t how = input.byte();
    switch (how % 4) {
    case 0:
        // Done in unsigned arithmetic, since an earlier edit may have left the value at either end
        // of the range and signed overflow would be undefined; here it wraps.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) + (how >> 2) % 4u);
    case 1:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) - (how >> 2) % 3u);
    case 2:
        // One signed byte, -128 ... 127, so that small negative counts occur as well.
        return static_cast<std::int8_t>(input.byte());
    default:
        return static_cast<std::int32_t>(input.word(4));
    }
}

// Makes 1 to 4 edits to a copy of the image and returns it unsealed; sealed_bytes must follow
// before the bytes can pass the check. Edits in one call may hit the same field again and then
// build on each other.
RatingImage edited(Input& input, RatingImage image)
{
    const std::size_t edits = 1 + input.byte() % 4;
    for (std::size_t i = 0; i < edits; ++i) {
        // This one byte picks the character slot, the field, the index in `extra` and the last
        // array element's character, so these choices are tied to each other.
        const std::uint8_t what = input.byte();
        const std::size_t slot = SHOWN_SLOTS[what % SHOWN_SLOT_COUNT];
        CharacterRecord& record = image.characters[slot];
        std::int32_t* fields[] = {&image.header.total_battles, &image.header.total_wins,
                                  &image.header.total_losses, &image.header.total_draws,
                                  &image.header.total_disconnects, &record.rating, &record.battles,
                                  &record.wins, &record.draws, &record.losses,
                                  // Never shown: other bytes with the same figures.
                                  &image.header.header_aux, &record.extra[what % 12],
                                  &image.characters[what % 2 == 0 ? 10 : 12].battles};
        // The high four bits give 0 ... 15 for 13 fields, so 13, 14 and 15 wrap to total battles,
        // wins and losses, which are edited twice as often as the others. For example 0xD5 gives
        // 13, and 13 % 13 picks total battles.
        std::int32_t& field = *fields[(what >> 4) % std::size(fields)];
        field = edited_value(input, field);
    }
    return image;
}

// Writes a name for `time` and then, by bits of `how`, may spoil it: 0x10 adds a number and 0x20
// changes a byte. The result may or may not be a kept name, which is for reference_kept_time to
// decide.
std::string kept_looking_name(Input& input, std::int64_t time)
{
    const std::uint8_t how = input.byte();
    // The string is first made as long as the longest kept name, to serve as the buffer, and then
    // cut to the length write_kept_name returns.
    std::string name(KEPT_NAME_MAX_LENGTH, '\0');
    name.resize(
        write_kept_name(time, how % 4 == 3 ? input.byte() : how % 4, name.data(), name.size()));
    // A returned length of 0 is replaced by a fixed name, because the steps below need one: insert
    // throws if ".sav" is not found, and the remainder by name.size() needs a divisor other than
    // 0.
    if (name.empty()) {
        name = "Rating-99991231T235959Z.sav";
    }
    if ((how & 0x10) != 0) {
        // A long number, leading zeros and all.
        const std::size_t digits = 1 + input.byte() % 24;
        std::string number = "-";
        for (std::size_t i = 0; i < digits; ++i) {
            number += static_cast<char>('0' + input.byte() % 10);
        }
        // Goes in after any number already there. Two of them, as in "-2-07", make the name no
        // kept name by the reference's rules.
        name.insert(name.find(".sav"), number);
    }
    if ((how & 0x20) != 0) {
        // One byte changed: a month 13, a 30 February, a lower-case 'z' ...
        const std::size_t at = input.byte() % name.size();
        name[at] = static_cast<char>(input.byte());
    }
    return name;
}

// Turns the input into at most MOST_COPIES copies. `image` lives across the loop: an edited copy
// changes it for those that follow, while repeats, damage, cuts and arbitrary bytes leave it
// alone. A chain of small edits therefore reads like successive saves of one record.
std::vector<Copy> read_copies(Input& input)
{
    std::vector<Copy> copies;
    RatingImage image = image_of(sealed_bytes(default_rating_image()));
    while (!input.empty() && copies.size() < MOST_COPIES) {
        // Three choices in one byte: bits 0-1 the name, bits 2-3 the file time, bits 4-6 the
        // bytes. For example 0x35 gives a name of any bytes, any 64-bit time and a repeat of an
        // earlier copy's bytes.
        const std::uint8_t how = input.byte();
        Copy copy;
        const std::uint8_t which = input.byte();
        // One earlier copy serves for the time, the name and the bytes, so a full duplicate can
        // arise. The pointer is into `copies` and holds until the push_back at the end of the
        // round; the first copy has none, and each use has a substitute for that.
        const Copy* earlier = copies.empty() ? nullptr : &copies[which % copies.size()];

        switch ((how >> 2) % 4) {
        case 0:
            copy.file_time = BASE_TIME + input.byte() % 8;
            break;
        case 1:
            // All 64 bits, so times before 1970 and far beyond 9999 come up too.
            copy.file_time = static_cast<std::int64_t>(input.word(8));
            break;
        case 2:
            copy.file_time = earlier != nullptr ? earlier->file_time : BASE_TIME;
            break;
        default: {
            constexpr std::int64_t EDGES[] = {UTC_TIME_FIRST, UTC_TIME_LAST + 1};
            // The remainder keeps its sign, so this adds -2 ... 2. Around UTC_TIME_FIRST that
            // gives times on both sides of the lower limit; around UTC_TIME_LAST + 1 it runs from
            // one second before the last allowed time to three after it.
            copy.file_time = EDGES[input.byte() % 2] + static_cast<std::int8_t>(input.byte()) % 3;
        }
        }

        switch (how % 4) {
        case 0:
            copy.name = kept_looking_name(input, BASE_TIME + input.byte() % 8);
            break;
        case 1: {
            // 0 to 23 bytes of any value: empty names, zero bytes, quotes, line breaks and
            // malformed UTF-8 are all possible, and the CSV has to carry them.
            const std::size_t length = input.byte() % 24;
            for (std::size_t i = 0; i < length; ++i) {
                copy.name += static_cast<char>(input.byte());
            }
            break;
        }
        case 2:
            copy.name = earlier != nullptr ? earlier->name : "Rating.sav";
            break;
        default:
            // Uses the file time chosen above, which is why the time is settled before the name.
            // Unless the name is spoilt or replaced, both then say the same.
            copy.name = kept_looking_name(input, copy.file_time);
        }

        // Cases 3 to 7 are the special ones; 0, 1 and 2 fall to the default, so three values in
        // eight give a fresh edited image.
        switch ((how >> 4) % 8) {
        case 3:
            copy.bytes = earlier != nullptr ? earlier->bytes : sealed_bytes(image);
            break;
        case 4:
            copy.bytes = earlier != nullptr ? earlier->bytes : sealed_bytes(image);
            // Adds 1 to 8 equal bytes after the earlier bytes. Where the check accepts such a
            // tail, first_image_bytes cuts it off again, so the copy counts as the same image
            // although its bytes differ.
            copy.bytes.insert(copy.bytes.end(), 1 + input.byte() % 8, input.byte());
            break;
        case 5: {
            const std::size_t length = std::size_t{input.byte()} * 8;
            // Stops with the input rather than padding with the zeros byte() would give, so the
            // length can be less than the one asked for.
            for (std::size_t i = 0; i < length && !input.empty(); ++i) {
                copy.bytes.push_back(input.byte());
            }
            break;
        }
        case 6:
            copy.bytes = sealed_bytes(image);
            // The 1 | makes the mask nonzero, so the chosen byte really changes. It may lie
            // anywhere, the sum and check value included.
            copy.bytes[input.word(2) % copy.bytes.size()] ^=
                static_cast<unsigned char>(1 | input.byte());
            break;
        case 7:
            copy.bytes = sealed_bytes(image);
            // The remainder gives 0 ... RATING_IMAGE_SIZE - 1, so the bytes are at least one short
            // of a whole image and may be empty.
            copy.bytes.resize(input.word(2) % RATING_IMAGE_SIZE);
            break;
        default:
            image = edited(input, image);
            copy.bytes = sealed_bytes(image);
        }
        copies.push_back(copy);
    }
    return copies;
}

// Borrows the string's storage: the pointer holds while the text lives unchanged. With a
// temporary, as in the comparison with entry_name below, that is until the end of the full
// expression.
const unsigned char* bytes_of(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Reference: the time a kept name gives, read here with the C++ calendar,
// or -1 for any other name.
std::int64_t reference_kept_time(const std::string& name)
{
    using namespace std::chrono;
    const std::string head = "Rating-";
    const std::string tail = ".sav";
    // The fixed parts are 7 for the head, 8 for the date, T, 6 for the time, Z and 4 for the tail:
    // 27 in all. The length is tested first because the indexes 15 and 22 rely on it.
    if (name.size() < 27 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0 || name[15] != 'T' ||
        name[22] != 'Z') {
        return -1;
    }
    const std::string stamp = name.substr(7, 8) + name.substr(16, 6);
    if (!std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    // What stands between Z and ".sav", empty in the plain form. It must be a hyphen and a number
    // from 2 up with no leading zero, so "-2" and "-10" pass while "-", "-1" and "-02" do not. It
    // stays text, so its length has no limit here.
    const std::string number = name.substr(23, name.size() - 27);
    if (!number.empty()) {
        const std::string digits = number.substr(1);
        if (number[0] != '-' || digits.empty() || digits[0] == '0' || digits == "1" ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return -1;
        }
    }
    const auto field = [&stamp](std::size_t at, std::size_t length) {
        // stoi throws on text that is no number, so the digit check above has to come first. The
        // fields are at most four digits and cannot overflow.
        return std::stoi(stamp.substr(at, length));
    };
    const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(4, 2))},
                              day{static_cast<unsigned>(field(6, 2))}};
    // ok() refuses a month 13 or a 30 February. Refusing years before 1970 keeps results at 0 or
    // above, so -1 can stand for no kept name. A second of 60 is refused as well.
    if (!date.ok() || field(0, 4) < 1970 || field(8, 2) > 23 || field(10, 2) > 59 ||
        field(12, 2) > 59) {
        return -1;
    }
    // For "Rating-20240301T000000Z.sav" the date is day 19783, and 19783 * 86400 = 1709251200,
    // which is BASE_TIME.
    return sys_days{date}.time_since_epoch().count() * 86400 + std::int64_t{field(8, 2)} * 3600 +
           std::int64_t{field(10, 2)} * 60 + field(12, 2);
}

// Needs seconds >= 0, since / and % round toward zero and would give negative hours for earlier
// times. The callers pass times of snapshots in the history, which are within range.
std::string reference_time_text(std::int64_t seconds)
{
    using namespace std::chrono;
    const sys_days days{std::chrono::days{seconds / 86400}};
    const year_month_day date{days};
    const std::int64_t second_of_day = seconds % 86400;
    char text[32];
    (void)std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                        static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                        static_cast<unsigned>(date.day()), static_cast<int>(second_of_day / 3600),
                        static_cast<int>(second_of_day / 60 % 60),
                        static_cast<int>(second_of_day % 60));
    return text;
}

// Reference: a well-formed UTF-8 sequence, decoded and checked for its range
// and shortest form.
bool well_formed(const unsigned char* bytes, std::size_t length)
{
    // The lead byte's top bits fix the length. Continuation bytes, 0x80 ... 0xBF, and leads from
    // 0xF8 up give 0, which matches no length asked for. Callers pass 1 ... 4 readable bytes.
    const unsigned char lead = bytes[0];
    const std::size_t expected = lead < 0x80       ? 1
                                 : lead >> 5 == 6  ? 2
                                 : lead >> 4 == 14 ? 3
                                 : lead >> 3 == 30 ? 4
                                                   : 0;
    if (expected != length) {
        return false;
    }
    // The mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2 82
    // AC starts with 2, becomes 0x82 and then 0x20AC.
    std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (bytes[i] >> 6 != 2) {
            return false;
        }
        point = point << 6 | (bytes[i] & 0x3Fu);
    }
    // The least code point for each length, indexed by the length. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong; F4 90 80 80 gives 0x110000, past the end of Unicode. Surrogates
    // are refused too.
    constexpr std::uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    return point >= LEAST[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
}

// Whether `bytes` can begin a well-formed sequence: completed with
// continuation bytes of the least and of the greatest value.
bool well_formed_prefix(const unsigned char* bytes, std::size_t length)
{
    // Trying the two ends is enough, because the second bytes a lead allows form a range that
    // reaches to 0x80 or to 0xBF. E0 is completed by BF BF but not by 80 80, ED by 80 80 but not
    // by BF BF. ED A0 gives a surrogate with either fill, so it begins nothing.
    for (std::size_t full = length; full <= 4; ++full) {
        for (const unsigned char fill : {0x80, 0xBF}) {
            unsigned char sequence[4];
            std::memcpy(sequence, bytes, length);
            std::fill(sequence + length, sequence + full, fill);
            if (well_formed(sequence, full)) {
                return true;
            }
        }
    }
    return false;
}

// Reference: the name with one U+FFFD for each maximal bad subpart and '?'
// for each control character (C0, DEL and C1).
std::string repaired(const std::string& name)
{
    std::string text;
    const unsigned char* bytes = bytes_of(name);
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t take = 0;
        for (std::size_t length = 1; length <= 4 && at + length <= name.size(); ++length) {
            if (well_formed(bytes + at, length)) {
                take = length;
            }
        }
        if (take > 0) {
            const bool control = (take == 1 && (bytes[at] < 0x20 || bytes[at] == 0x7F)) ||
                                 (take == 2 && bytes[at] == 0xC2 && bytes[at + 1] <= 0x9F);
            text.append(control ? std::string("?") : name.substr(at, take));
            at += take;
            continue;
        }
        std::size_t bad = 1;
        while (bad < 3 && at + bad < name.size() && well_formed_prefix(bytes + at, bad + 1)) {
            ++bad;
        }
        text += "\xEF\xBF\xBD";
        at += bad;
    }
    return text;
}

// Reference: the name in the CSV, with a leading ' where a spreadsheet would
// read a formula.
std::string csv_name(const std::string& name)
{
    // The zero byte is excluded first because strchr would find the terminator of its list. The
    // test looks at the raw name, which is enough: the listed characters are ASCII and pass
    // through the repair unchanged.
    const bool formula =
        !name.empty() && name[0] != '\0' && std::strchr("=+-@\t\r", name[0]) != nullptr;
    return (formula ? "'" : "") + repaired(name);
}

// The callback for build_report. `context` must point to a vector of strings; the text is copied,
// so the pieces stay usable after the call.
void append_piece(ReportPiece piece, void* context)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(piece.text, piece.length);
}

// The win rate and the average as the report shows them.
void report_numbers(const RatingImage& image, std::string& win_rate, std::string& average)
{
    // Relies on the report's order of pieces: the second is the win rate and the third the
    // average. If the report gains a piece before these, the indexes must move with it.
    std::vector<std::string> pieces;
    build_report(image, append_piece, &pieces);
    const std::string& rate = pieces[1]; // "　　勝率:57.94%\r\n"
    const std::size_t rate_at = rate.find(':') + 1;
    win_rate = rate.substr(rate_at, rate.find('%', rate_at) - rate_at);
    const std::string& shown = pieces[2]; // "平均RP:%04d\r\n": zero-padded
    std::string digits = shown.substr(shown.find(':') + 1);
    digits.resize(digits.size() - 2);
    // The sign is set aside while the padding goes and is put back after: "0057" gives "57" and
    // "-012" gives "-12". For "0000" no other digit is found, and the min leaves the last zero.
    const bool negative = digits[0] == '-';
    digits.erase(0, negative ? 1 : 0);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    average = (negative ? "-" : "") + digits;
}

// Owns the storage its history works in. make_history gets pointers into `entries` and `names`, so
// neither may be resized after that call, and a copy of this struct would have a history that
// points into the first one.
struct Read {
    std::vector<HistoryEntry> entries;
    std::vector<unsigned char> names;
    History history;
    std::vector<SnapshotOffered> offered;
};

// Fills a fresh Read: storage first, then the copies in the order given, then one ordering at the
// end. `offered` keeps that order of offering, whatever order_history does to the entries.
void read_history(Read& read, const std::vector<Copy>& copies)
{
    std::size_t name_bytes = 0;
    for (const Copy& copy : copies) {
        name_bytes += copy.name.size();
    }
    // One entry per copy and the sum of the names: always enough.
    read.entries.resize(copies.size());
    read.names.resize(name_bytes);
    read.history = make_history(read.entries.data(), read.entries.size(), read.names.data(),
                                read.names.size());
    for (const Copy& copy : copies) {
        const SnapshotSource source = {bytes_of(copy.name), copy.name.size(), copy.file_time,
                                       copy.bytes.data(), copy.bytes.size()};
        read.offered.push_back(offer_snapshot(read.history, source));
        FUZZ_CHECK(read.offered.back().outcome != SnapshotOutcome::no_room,
                   "storage for every copy refused one");
    }
    order_history(read.history);
}

// Built from pointer and length, so a name with zero bytes inside is compared whole.
std::string entry_name(const History& history, std::size_t index)
{
    const SnapshotName name = snapshot_name(history, index);
    return {reinterpret_cast<const char*>(name.bytes), name.length};
}

// Needs at least RATING_IMAGE_SIZE bytes. It is used for copies the check found valid, and drops
// anything after the image, so copies that differ there share a key.
Bytes first_image_bytes(const Bytes& bytes)
{
    return Bytes(bytes.begin(), bytes.begin() + RATING_IMAGE_SIZE);
}

// The real images' figures, and where the history's steps are restarts
// (checked above against the images).
struct Snapshots {
    std::vector<RecordFigures> figures;
    // restart[i] belongs to the step from snapshot i - 1 to snapshot i. Element 0 has no step and
    // is there to keep both vectors on the same index.
    std::vector<bool> restart;
};

// Reference: the runs over the steps to figures[first + 1 ... last], read
// from the real images' totals.
struct ReferenceRuns {
    // Above 0 for wins in a row, below 0 for losses in a row, 0 when neither is going on.
    std::int64_t current = 0;
    std::int64_t longest = 0;
    std::size_t longest_first = 0;
    std::size_t longest_last = 0;
};

// With first == last there is no step and all stays 0. For steps of 3 wins, nothing, 2 wins and 1
// loss from snapshot 0, `wins` goes 3, 3, 5, 0 and `current` 3, 3, 5, -1; the longest run is 5,
// from snapshot 0 to snapshot 3.
ReferenceRuns reference_runs(const Snapshots& snapshots, std::size_t first, std::size_t last)
{
    ReferenceRuns runs;
    std::int64_t wins = 0; // the win run going on, and where it began
    std::size_t began = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        const RecordCounts& a = snapshots.figures[i - 1].overall;
        const RecordCounts& b = snapshots.figures[i].overall;
        const std::int64_t rose[] = {b.battles - a.battles, b.wins - a.wins, b.losses - a.losses,
                                     b.draws - a.draws, b.disconnects - a.disconnects};
        const bool only_wins = rose[1] > 0 && rose[2] <= 0 && rose[3] <= 0 && rose[4] <= 0;
        const bool only_losses = rose[2] > 0 && rose[1] <= 0 && rose[3] <= 0 && rose[4] <= 0;
        // A step in which no count rose leaves a run going. Battles are part of this test, so
        // battles that rise with no result to match make the order unknown and end the run.
        const bool none =
            std::all_of(std::begin(rose), std::end(rose), [](std::int64_t r) { return r <= 0; });
        // A restart, or a step of mixed or unknown order, ends any run.
        const bool ends = snapshots.restart[i] || (!only_wins && !only_losses && !none);
        if (ends) {
            wins = 0;
            runs.current = 0;
        } else if (only_wins) {
            // Set when a run starts and kept while it grows. It is the snapshot before the first
            // winning step, so a run won in a single step still spans two snapshots.
            began = wins == 0 ? i - 1 : began;
            wins += rose[1];
            runs.current = wins;
            // Strictly greater, so of two runs of the same length the earlier stays. While the
            // longest run grows, its end moves along with it.
            if (wins > runs.longest) {
                runs.longest = wins;
                runs.longest_first = began;
                runs.longest_last = i;
            }
        } else if (only_losses) {
            wins = 0;
            // The min drops a win run before the losses are taken off: from 5, two losses give -2,
            // and one more gives -3.
            runs.current = std::min<std::int64_t>(runs.current, 0) - rose[2];
        }
    }
    return runs;
}

// Looks at the steps after `first`, up to and including the one into `last`. A restart that leads
// into `first` itself lies before the run and does not count.
bool restart_between(const Snapshots& snapshots, std::size_t first, std::size_t last)
{
    for (std::size_t i = first + 1; i <= last; ++i) {
        if (snapshots.restart[i]) {
            return true;
        }
    }
    return false;
}

// The runs after each snapshot, so that every streak on the way is checked.
void check_runs(const History& history, const Snapshots& snapshots)
{
    for (std::size_t last = 0; last < history.count; ++last) {
        const RunState runs = history_runs(history, 0, last);
        const ReferenceRuns reference = reference_runs(snapshots, 0, last);
        FUZZ_CHECK(runs.current == reference.current, "the current streak");
        const WinRun& longest = runs.longest_win;
        FUZZ_CHECK(longest.length == reference.longest, "the longest win run");
        // With no win run there are no snapshots to name, so its ends and times are left
        // unchecked.
        if (longest.length > 0) {
            FUZZ_CHECK(
                longest.first == reference.longest_first && longest.last == reference.longest_last,
                "the longest win run: the earliest, from the snapshot before its first step");
            FUZZ_CHECK(longest.start == history.entries[longest.first].time &&
                           longest.end == history.entries[longest.last].time,
                       "the longest win run's times");
            FUZZ_CHECK(!restart_between(snapshots, longest.first, longest.last),
                       "a run spans a restart");
        }
    }
}

// Takes digits off the end: 205 gives 5, 0, 2, each put in front of the last. The do loop runs at
// least once, so zero becomes "0" and not an empty string.
std::string decimal(const WideInteger& value)
{
    std::string digits;
    WideInteger rest = value;
    do {
        std::uint64_t digit = 0;
        rest = divide_wide(rest, 10, &digit);
        digits.insert(digits.begin(), static_cast<char>('0' + digit));
    } while (rest.high != 0 || rest.low != 0);
    return (value.negative ? "-" : "") + digits;
}

// The sessions CSV through a buffer of `capacity`, read back.
std::vector<CsvRecord> sessions_csv_records(const History& history, std::int64_t gap,
                                            std::size_t capacity)
{
    std::string csv;
    std::vector<char> buffer(capacity);
    // The zeroed cursor starts the text and carries the position from call to call; a return of 0
    // ends it. The same cursor must be used throughout, with the same history and gap.
    SessionsCsvCursor cursor{};
    while (const std::size_t written =
               write_sessions_csv(history, gap, cursor, buffer.data(), buffer.size())) {
        FUZZ_CHECK(written <= buffer.size(), "the sessions CSV within its buffer");
        csv.append(buffer.data(), written);
    }
    // A text shorter than three bytes fails here too, so the substr below cannot throw. The mark
    // is cut off before reading, or it would become part of the first column's name.
    FUZZ_CHECK(csv.compare(0, 3, "\xEF\xBB\xBF") == 0, "the sessions CSV's byte order mark");
    auto records = read_rfc4180(csv.substr(3));
    FUZZ_CHECK(records.has_value(), "the sessions CSV reads as RFC 4180");
    return *records;
}

void check_sessions(const History& history, const Snapshots& snapshots, std::int64_t gap,
                    std::size_t csv_buffer)
{
    const std::vector<RecordFigures>& figures = snapshots.figures;
    std::vector<CsvRecord> rows = {{"start", "end", "snapshots", "restarts", "battles", "wins",
                                    "losses", "draws", "disconnections", "win_rate",
                                    "average_rating_before", "average_rating_after",
                                    "best_win_streak", "rating_points"}};
    std::size_t expected_first = 0;
    while (expected_first < history.count) {
        const Session session = session_at(history, expected_first, gap);
        FUZZ_CHECK(session.first == expected_first && session.last >= session.first &&
                       session.last < history.count,
                   "sessions cover the snapshots in order");
        for (std::size_t i = session.first + 1; i <= session.last; ++i) {
            FUZZ_CHECK(history.entries[i].time - history.entries[i - 1].time <= gap,
                       "a session holds no gap");
        }
        FUZZ_CHECK(session.last + 1 == history.count ||
                       history.entries[session.last + 1].time - history.entries[session.last].time >
                           gap,
                   "a session ends at a gap");
        const std::size_t before = session.first > 0 ? session.first - 1 : 0;
        FUZZ_CHECK(session.before == before, "the snapshot before the first step");
        RecordFigures played{};
        bool slots[SHOWN_SLOT_COUNT] = {};
        std::size_t restarts = 0;
        std::int64_t points = 0; // 32-bit ratings: far from overflow in a fuzzed history
        for (std::size_t i = before + 1; i <= session.last; ++i) {
            if (snapshots.restart[i]) {
                ++restarts;
                continue;
            }
            const RecordFigures change = figures_difference(figures[i], figures[i - 1]);
            for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
                points += std::stoll(decimal(change.slots[k].rating));
            }
            played = figures_difference(played, figures_difference(RecordFigures{}, change));
            for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
                slots[k] = slots[k] || change.slots[k].battles > 0;
            }
        }
        FUZZ_CHECK(session.restarts == restarts, "a session's restarts");
        FUZZ_CHECK(same_figures(session.played, played), "a session played the sum of its steps");
        FUZZ_CHECK(std::equal(std::begin(slots), std::end(slots), std::begin(session.slots_played)),
                   "a session's characters played");
        FUZZ_CHECK(session.best_win_streak ==
                       reference_runs(snapshots, before, session.last).longest,
                   "a session's best win streak counts its own steps");
        FUZZ_CHECK(same_figures(session.from, figures[before]) &&
                       same_figures(session.to, figures[session.last]),
                   "a session's ratings before and after");
        FUZZ_CHECK(decimal(session.rating_points) == std::to_string(points),
                   "a session's rating points: every slot's change in its steps");
        const RecordCounts& sum = played.overall;
        expected_first = session.last + 1;
        FUZZ_CHECK(session_played(session) == (sum.battles > 0), "a session played battles");
        if (sum.battles <= 0) {
            continue; // not listed
        }
        char win_rate[NUMBER_TEXT_SIZE];
        write_rate(Rate::win_rate, sum.wins, sum.battles, win_rate);
        rows.push_back(
            {reference_time_text(history.entries[session.first].time),
             reference_time_text(history.entries[session.last].time),
             std::to_string(session.last - session.first + 1), std::to_string(restarts),
             std::to_string(sum.battles), std::to_string(sum.wins), std::to_string(sum.losses),
             std::to_string(sum.draws), std::to_string(sum.disconnects), win_rate,
             decimal(figures[before].overall.rating), decimal(figures[session.last].overall.rating),
             std::to_string(session.best_win_streak), std::to_string(points)});
    }
    FUZZ_CHECK(sessions_csv_records(history, gap, csv_buffer) == rows,
               "the sessions CSV: a row for each session that played, back whole");
}

void check_peaks(const History& history, const Snapshots& snapshots)
{
    const std::vector<RecordFigures>& figures = snapshots.figures;
    const Peaks peaks = history_peaks(history);
    // Reached by play: only snapshots where the battles (the total's for the
    // average) are above zero.
    for (std::size_t k = 0; k <= SHOWN_SLOT_COUNT; ++k) {
        const Peak& peak = k == 0 ? peaks.average : peaks.slots[k - 1];
        bool had_battles = false;
        std::size_t highest = 0;
        for (std::size_t i = 0; i < history.count; ++i) {
            const RecordCounts& counts = k == 0 ? figures[i].overall : figures[i].slots[k - 1];
            if (counts.battles <= 0) {
                continue;
            }
            const RecordCounts& best =
                k == 0 ? figures[highest].overall : figures[highest].slots[k - 1];
            const WideInteger above = wide_difference(counts.rating, best.rating);
            if (!had_battles || (!above.negative && (above.high != 0 || above.low != 0))) {
                highest = i;
            }
            had_battles = true;
        }
        FUZZ_CHECK(peak.held == had_battles, "a peak where there were battles");
        if (had_battles) {
            const RecordCounts& best =
                k == 0 ? figures[highest].overall : figures[highest].slots[k - 1];
            FUZZ_CHECK(peak.index == highest && peak.time == history.entries[highest].time &&
                           same_wide(peak.rating, best.rating),
                       "a peak: the highest rating, first held");
        }
    }
}

// The runs, the sessions for a few gaps and the peaks.
void check_evening(const History& history, const std::vector<RecordFigures>& figures,
                   std::size_t csv_buffer)
{
    // Takes the restarts from snapshot_step, so it must run after the step checks in
    // LLVMFuzzerTestOneInput have held them against the images.
    Snapshots snapshots{figures, {}};
    for (std::size_t i = 0; i < history.count; ++i) {
        snapshots.restart.push_back(snapshot_step(history, i).kind == StepKind::restart);
    }
    check_runs(history, snapshots);
    // A gap of 0 puts only equal times in one session, and 2 splits times that lie a few seconds
    // apart, as those near BASE_TIME do.
    for (const std::int64_t gap : {std::int64_t{0}, std::int64_t{2}, SESSION_GAP_SECONDS}) {
        check_sessions(history, snapshots, gap, csv_buffer);
    }
    check_peaks(history, snapshots);
}

// The order: by time; within one time the kept names first, by number,
// then the others by total battles, then by name.
void check_order(const History& history, const std::vector<Copy>& copies)
{
    // Comparing neighbours is enough, as the order carries over from pair to pair.
    for (std::size_t i = 1; i < history.count; ++i) {
        const HistoryEntry& before = history.entries[i - 1];
        const HistoryEntry& after = history.entries[i];
        FUZZ_CHECK(before.time <= after.time, "times in order");
        if (before.time != after.time) {
            continue;
        }
        // Past this check a kept name may be followed by another name, but not the reverse. That
        // is why the second branch below looks at `before` alone: `after` is then no kept name
        // either.
        FUZZ_CHECK(before.time_from_name >= after.time_from_name,
                   "within one time the kept names first");
        const int by_name =
            compare_file_names(bytes_of(copies[before.source].name), before.name_length,
                               bytes_of(copies[after.source].name), after.name_length);
        if (before.time_from_name != 0 && after.time_from_name != 0) {
            FUZZ_CHECK(by_name <= 0, "kept names of one time by their number");
        } else if (before.time_from_name == 0) {
            // Read from the copy's image and not from the words the entry holds, so a wrong word
            // cannot excuse a wrong order.
            const std::int32_t battles_before =
                image_of(copies[before.source].bytes).header.total_battles;
            const std::int32_t battles_after =
                image_of(copies[after.source].bytes).header.total_battles;
            FUZZ_CHECK(battles_before <= battles_after, "equal times by total battles");
            if (battles_before == battles_after) {
                FUZZ_CHECK(by_name <= 0, "equal times and battles by name");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input{data, size, 0};
    // 16 ... 8176 bytes: rows cut anywhere, at a cost the fuzzing can bear
    // (each cut makes the row again; the unit tests take buffers of 1 byte).
    const std::size_t csv_buffer = 16 + std::size_t{input.byte()} * 32;
    const std::vector<Copy> copies = read_copies(input);

    Read read;
    read_history(read, copies);
    const History& history = read.history;

    // Each copy's outcome and time, read independently.
    std::map<Bytes, std::vector<std::size_t>> copies_of; // valid, in range: by their image
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& copy = copies[i];
        const SnapshotOffered& offered = read.offered[i];
        const RatingCheck check = check_rating_bytes(copy.bytes.data(), copy.bytes.size());
        const std::int64_t kept_time = reference_kept_time(copy.name);
        const std::int64_t time = kept_time >= 0 ? kept_time : copy.file_time;
        FUZZ_CHECK(offered.time_from_name == (kept_time >= 0), "a kept name known as such");
        FUZZ_CHECK(offered.time == time, "the time from the kept name, else the file time");
        FUZZ_CHECK(offered.check.reason == check.reason, "the bytes' check");
        const bool in_range = time >= 0 && time <= 253402300799;
        const SnapshotOutcome expected = check.reason != RatingCheckReason::valid
                                             ? SnapshotOutcome::invalid
                                         : !in_range ? SnapshotOutcome::time_out_of_range
                                                     : SnapshotOutcome::taken;
        FUZZ_CHECK(offered.outcome == expected, "the outcome");
        if (expected == SnapshotOutcome::taken) {
            copies_of[first_image_bytes(copy.bytes)].push_back(i);
        }
        if (kept_time >= 0) {
            const KeptName kept = read_kept_name(bytes_of(copy.name), copy.name.size());
            FUZZ_CHECK(kept.number_length == 0 || kept.number_length == copy.name.size() - 28,
                       "the kept name's number");
        }
    }

    // One snapshot per image, held by the earliest of its copies; a later
    // copy of it stays never right after itself, under another name only as
    // a restore after a snapshot of fewer battles, under a kept name as a
    // restore unless its step was taken before, then as that step was.
    std::map<Bytes, std::size_t> snapshot_of;
    std::map<std::pair<Bytes, Bytes>, bool> step_restores;
    Bytes previous;
    for (std::size_t i = 0; i < history.count; ++i) {
        const HistoryEntry& entry = history.entries[i];
        const Bytes image = first_image_bytes(copies[entry.source].bytes);
        FUZZ_CHECK(entry.key == snapshot_key(image.data()), "the entry's key");
        FUZZ_CHECK(entry_name(history, i) == copies[entry.source].name, "the entry's name");
        FUZZ_CHECK(i == 0 || image != previous, "no snapshot right after its own bytes");
        const bool repeat = !snapshot_of.emplace(image, i).second;
        const auto step = std::make_pair(previous, image);
        previous = image;
        if (!repeat) {
            FUZZ_CHECK(entry.restore == 0, "a new image is no restore");
        } else if (entry.time_from_name == 0) {
            FUZZ_CHECK(entry.restore != 0 &&
                           history.entries[i - 1].words.totals[0] < entry.words.totals[0],
                       "another name's restore comes after fewer battles");
        } else {
            const auto before = step_restores.find(step);
            FUZZ_CHECK((entry.restore != 0) == (before == step_restores.end() || before->second),
                       "a kept name's repeat is a restore unless its step was taken before");
        }
        step_restores[step] = entry.restore != 0;
        if (repeat) {
            continue;
        }
        for (const std::size_t other : copies_of[image]) {
            const SnapshotOffered& offered = read.offered[other];
            const std::string& name = copies[other].name;
            const int by_name = compare_file_names(
                bytes_of(name), name.size(), bytes_of(entry_name(history, i)), entry.name_length);
            // One image, one count of battles: the time, a kept name, then the name.
            const bool entry_kept = entry.time_from_name != 0;
            FUZZ_CHECK(offered.time > entry.time ||
                           (offered.time == entry.time &&
                            (offered.time_from_name != entry_kept ? entry_kept : by_name >= 0)),
                       "an earlier copy of the image was dropped");
        }
    }
    FUZZ_CHECK(snapshot_of.size() == copies_of.size(), "a snapshot for each image");

    check_order(history, copies);

    // The same history from the copies offered in the reverse order, and
    // from ordering again.
    Read reversed;
    read_history(reversed, std::vector<Copy>(copies.rbegin(), copies.rend()));
    FUZZ_CHECK(reversed.history.count == history.count, "reverse order: the count");
    for (std::size_t i = 0; i < history.count; ++i) {
        FUZZ_CHECK(reversed.history.entries[i].time == history.entries[i].time &&
                       reversed.history.entries[i].key == history.entries[i].key &&
                       entry_name(reversed.history, i) == entry_name(history, i),
                   "the same history whatever the order offered");
    }
    std::vector<HistoryEntry> ordered(history.entries, history.entries + history.count);
    FUZZ_CHECK(order_history(read.history) == 0, "ordering again drops nothing");
    for (std::size_t i = 0; i < history.count; ++i) {
        FUZZ_CHECK(std::memcmp(&ordered[i], &history.entries[i], sizeof ordered[i]) == 0,
                   "ordering again keeps the order");
    }

    // Steps: the difference of the neighbours' real figures.
    std::vector<RecordFigures> figures;
    for (std::size_t i = 0; i < history.count; ++i) {
        figures.push_back(record_figures(image_of(copies[history.entries[i].source].bytes)));
        FUZZ_CHECK(same_figures(snapshot_figures(history, i), figures[i]),
                   "the kept words give the image's figures");
        const SnapshotStep step = snapshot_step(history, i);
        if (i == 0) {
            FUZZ_CHECK(step.kind == StepKind::first, "the first step");
            continue;
        }
        bool fell = history.entries[i].restore != 0;
        const RecordCounts& now = figures[i].overall;
        const RecordCounts& then = figures[i - 1].overall;
        fell = fell || now.battles < then.battles || now.wins < then.wins ||
               now.losses < then.losses || now.draws < then.draws ||
               now.disconnects < then.disconnects;
        for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
            const RecordCounts& a = figures[i].slots[k];
            const RecordCounts& b = figures[i - 1].slots[k];
            fell = fell || a.battles < b.battles || a.wins < b.wins || a.losses < b.losses ||
                   a.draws < b.draws;
        }
        FUZZ_CHECK((step.kind == StepKind::restart) == fell,
                   "a restart exactly where a count falls or a backup is restored");
        if (fell) {
            FUZZ_CHECK(step.played_count == 0 && !any_change(step.change),
                       "a restart is no change");
            continue;
        }
        FUZZ_CHECK(step.kind == StepKind::change, "a change");
        const RecordFigures change = figures_difference(figures[i], figures[i - 1]);
        FUZZ_CHECK(same_figures(step.change, change), "the change is the difference");
        std::size_t played = 0;
        for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
            if (change.slots[k].battles > 0) {
                FUZZ_CHECK(played < step.played_count && step.played[played].shown == k &&
                               same_wide(step.played[played].rating_change, change.slots[k].rating),
                           "a character played");
                ++played;
            }
        }
        FUZZ_CHECK(played == step.played_count, "only the characters played");
    }

    check_evening(history, figures, csv_buffer);

    // The CSV, through a buffer of the input's size, read back.
    std::string csv;
    std::vector<char> buffer(csv_buffer);
    HistoryCsvCursor cursor{};
    while (const std::size_t written =
               write_history_csv(history, cursor, buffer.data(), buffer.size())) {
        FUZZ_CHECK(written <= buffer.size(), "the CSV within its buffer");
        csv.append(buffer.data(), written);
    }
    FUZZ_CHECK(csv.compare(0, 3, "\xEF\xBB\xBF") == 0, "the byte order mark");
    const auto records = read_rfc4180(csv.substr(3));
    FUZZ_CHECK(records.has_value(), "the CSV reads as RFC 4180");
    FUZZ_CHECK(records->size() == history.count + 1, "one row per snapshot after the header");
    CsvRecord header = {"time",  "file",           "battles",  "wins",          "losses",
                        "draws", "disconnections", "win_rate", "average_rating"};
    for (const std::size_t slot : SHOWN_SLOTS) {
        for (const char* field : {" battles", " wins", " losses", " draws", " rating"}) {
            header.push_back(utf8_name(slot) + std::string(field));
        }
    }
    FUZZ_CHECK((*records)[0] == header, "the header");
    for (std::size_t i = 0; i < history.count; ++i) {
        const Copy& copy = copies[history.entries[i].source];
        const RatingImage image = image_of(copy.bytes);
        std::string win_rate;
        std::string average;
        report_numbers(image, win_rate, average);
        CsvRecord row = {reference_time_text(history.entries[i].time),
                         csv_name(copy.name),
                         std::to_string(image.header.total_battles),
                         std::to_string(image.header.total_wins),
                         std::to_string(image.header.total_losses),
                         std::to_string(image.header.total_draws),
                         std::to_string(image.header.total_disconnects),
                         win_rate,
                         average};
        for (const std::size_t slot : SHOWN_SLOTS) {
            const CharacterRecord& record = image.characters[slot];
            for (const std::int32_t value :
                 {record.battles, record.wins, record.losses, record.draws, record.rating}) {
                row.push_back(std::to_string(value));
            }
        }
        FUZZ_CHECK((*records)[i + 1] == row, "a row comes back whole");
    }
    return 0;
}
