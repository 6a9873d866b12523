#include "report/history.h"

#include <cstring>

#include "report/average_rating.h"
#include "report/kept_name.h"
#include "report/utc_time.h"

namespace {

// MurmurHash3's 64-bit mixing, one lane over the image's little-endian
// words: every input bit reaches every key bit, which the file's own 8-bit
// state cannot give.
constexpr std::uint64_t MIX_1 = 0x87C37B91114253D5u;
constexpr std::uint64_t MIX_2 = 0x4CF5AD432745937Fu;

// bits must be 1 to 63, since a shift by 64 is undefined; the callers use 31 and 27.
std::uint64_t rotate_left(std::uint64_t value, int bits)
{
    return value << bits | value >> (64 - bits);
}

// Each step can be undone (a shift folded in by xor, or a product with an odd number modulo 2^64),
// so two different values never mix to the same one.
std::uint64_t final_mix(std::uint64_t value)
{
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53u;
    value ^= value >> 33;
    return value;
}

// For a fixed key, different words give different results, and for a fixed word, different keys
// do. Two images that differ in just one 8-byte word therefore never share a key.
std::uint64_t mix_word(std::uint64_t key, std::uint64_t word)
{
    word *= MIX_1;
    word = rotate_left(word, 31);
    word *= MIX_2;
    key ^= word;
    key = rotate_left(key, 27);
    return key * 5 + 0x52DCE729;
}

// Compares instead of subtracting, because a difference of two 64-bit values could overflow.
int compare_numbers(std::int64_t a, std::int64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The history's order; see order_history.
int compare_order(const History& history, const HistoryEntry& a, const HistoryEntry& b)
{
    if (const int by_time = compare_numbers(a.time, b.time); by_time != 0) {
        return by_time;
    }
    // Within one second the kept names say the order a watch saw, which
    // battles cannot (a reset between two saves).
    if (a.time_from_name != b.time_from_name) {
        return a.time_from_name != 0 ? -1 : 1;
    }
    // Both entries are timed by name here, or neither is. For file times the name waits until
    // after the battles.
    if (a.time_from_name != 0) {
        if (const int by_name = compare_file_names(history.names + a.name_offset, a.name_length,
                                                   history.names + b.name_offset, b.name_length);
            by_name != 0) {
            return by_name;
        }
    }
    if (const int by_battles = compare_numbers(a.words.totals[0], b.words.totals[0]);
        by_battles != 0) {
        return by_battles;
    }
    if (const int by_name = compare_file_names(history.names + a.name_offset, a.name_length,
                                               history.names + b.name_offset, b.name_length);
        by_name != 0) {
        return by_name;
    }
    if (a.key != b.key) {
        return a.key < b.key ? -1 : 1;
    }
    // Stored entries have different offer numbers, so no two compare equal. The heap sort is not
    // stable, and this tie-break is what makes its result definite.
    return compare_numbers(a.source, b.source);
}

// Copies of one image together, each set in the history's order.
int compare_key_then_order(const History& history, const HistoryEntry& a, const HistoryEntry& b)
{
    // Puts equal keys side by side with the earliest first, which lets order_history find repeats
    // by looking one entry back.
    if (a.key != b.key) {
        return a.key < b.key ? -1 : 1;
    }
    return compare_order(history, a, b);
}

using Compare = int (*)(const History&, const HistoryEntry&, const HistoryEntry&);

// Fills the hole at `root` of the heap entries[0 ... end - 1] with
// `moving` (a copy from outside the heap): each larger child moves up into
// the hole, one copy a level where a swap would make three of an entry.
void sift_down(const History& history, Compare compare, std::size_t root, std::size_t end,
               const HistoryEntry& moving)
{
    HistoryEntry* entries = history.entries;
    for (;;) {
        std::size_t child = 2 * root + 1;
        if (child >= end) {
            break;
        }
        // Picks the larger child, as the one moved up must not be smaller than its sibling.
        if (child + 1 < end && compare(history, entries[child], entries[child + 1]) < 0) {
            ++child;
        }
        if (compare(history, moving, entries[child]) >= 0) {
            break;
        }
        entries[root] = entries[child];
        root = child;
    }
    entries[root] = moving;
}

// Heap sort: in place, one entry of storage of its own, n log n whatever
// the input.
void sort_entries(const History& history, Compare compare)
{
    HistoryEntry* entries = history.entries;
    const std::size_t count = history.count;
    // Entries from count / 2 on have no children, so building starts at the last parent and goes
    // back to the root; the heaps below each root are then already in order.
    for (std::size_t root = count / 2; root > 0; --root) {
        const HistoryEntry moving = entries[root - 1];
        sift_down(history, compare, root - 1, count, moving);
    }
    for (std::size_t end = count; end > 1; --end) {
        // Copied out first, because the next line overwrites its place with the largest entry
        // left.
        const HistoryEntry moving = entries[end - 1];
        entries[end - 1] = entries[0];
        sift_down(history, compare, 0, end - 1, moving);
    }
}

// Insertion sort of entries[begin ... end - 1]: for the few entries a
// radix pass leaves together.
void insertion_sort(const History& history, Compare compare, std::size_t begin, std::size_t end)
{
    HistoryEntry* entries = history.entries;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (compare(history, entries[i - 1], entries[i]) <= 0) {
            continue;
        }
        const HistoryEntry moving = entries[i];
        std::size_t j = i;
        do {
            entries[j] = entries[j - 1];
            --j;
        } while (j > begin && compare(history, moving, entries[j - 1]) < 0);
        entries[j] = moving;
    }
}

// Sorts entries[begin ... end - 1] by key, then the history's order
// (compare_key_then_order), in place: the keys are well mixed, so a radix
// pass on the key's next 8 bits (from the top: `shift`) leaves few entries
// together, which a second pass or an insertion sort finishes; each entry
// moves about twice, where a heap sort moves it once a level. What two
// passes leave together (copies of one image share every bit) ends in a
// heap sort, so the stack holds at most two passes' counts.
void sort_by_key(const History& history, std::size_t begin, std::size_t end, int shift)
{
    constexpr std::size_t FEW = 24;
    constexpr int LAST_PASS = 48;
    if (end - begin <= FEW) {
        insertion_sort(history, compare_key_then_order, begin, end);
        return;
    }
    if (shift < LAST_PASS) {
        History part = history;
        part.entries += begin;
        part.count = end - begin;
        sort_entries(part, compare_key_then_order);
        return;
    }
    HistoryEntry* entries = history.entries;
    const auto digit = [shift](const HistoryEntry& entry) {
        return static_cast<std::size_t>(entry.key >> shift & 0xFF);
    };
    std::uint32_t bucket_end[256] = {};
    for (std::size_t i = begin; i < end; ++i) {
        ++bucket_end[digit(entries[i])];
    }
    std::uint32_t next[256];
    auto at = static_cast<std::uint32_t>(begin);
    for (std::size_t b = 0; b < 256; ++b) {
        next[b] = at;
        at += bucket_end[b];
        bucket_end[b] = at;
    }
    // Each entry swapped straight into its bucket.
    for (std::size_t b = 0; b < 256; ++b) {
        while (next[b] < bucket_end[b]) {
            const std::size_t d = digit(entries[next[b]]);
            if (d == b) {
                ++next[b];
                continue;
            }
            HistoryEntry& there = entries[next[d]++];
            const HistoryEntry moving = there;
            there = entries[next[b]];
            entries[next[b]] = moving;
        }
    }
    std::size_t from = begin;
    for (std::size_t b = 0; b < 256; ++b) {
        if (bucket_end[b] - from > 1) {
            sort_by_key(history, from, bucket_end[b], shift - 8);
        }
        from = bucket_end[b];
    }
}

// Whether the entries are already in the history's order, each offered
// just after the one before: a folder's kept names listed by name are.
bool in_order_as_offered(const History& history)
{
    const HistoryEntry* entries = history.entries;
    for (std::size_t i = 1; i < history.count; ++i) {
        if (entries[i].source != entries[i - 1].source + 1 ||
            compare_order(history, entries[i - 1], entries[i]) >= 0) {
            return false;
        }
    }
    return true;
}

// Puts each entry back at its place in the order, entries[source - first]:
// one swap an entry, where a sort would move each once a level.
void put_back_as_offered(const History& history, std::uint32_t first)
{
    HistoryEntry* entries = history.entries;
    for (std::size_t i = 0; i < history.count; ++i) {
        while (entries[i].source - first != i) {
            HistoryEntry& there = entries[entries[i].source - first];
            const HistoryEntry moving = there;
            there = entries[i];
            entries[i] = moving;
        }
    }
}

} // namespace

// Reads exactly RATING_IMAGE_SIZE bytes, so the caller must have checked the length. The bytes
// need no alignment, as memcpy fetches each word.
std::uint64_t snapshot_key(const unsigned char* bytes)
{
    std::uint64_t key = RATING_IMAGE_SIZE;
    std::size_t at = 0;
    for (; at + 8 <= RATING_IMAGE_SIZE; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        key = mix_word(key, word);
    }
    // The bytes after the last full word, padded with zeros: 1,396 bytes make 174 words and leave
    // 4.
    std::uint64_t last = 0;
    std::memcpy(&last, bytes + at, RATING_IMAGE_SIZE - at);
    key = mix_word(key, last);
    return final_mix(key ^ RATING_IMAGE_SIZE);
}

SnapshotWords snapshot_words(const RatingImage& image)
{
    const RatingHeader& header = image.header;
    SnapshotWords words = {{header.total_battles, header.total_wins, header.total_losses,
                            header.total_draws, header.total_disconnects},
                           {}};
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const CharacterRecord& record = image.characters[SHOWN_SLOTS[i]];
        std::int32_t* slot = words.slots[i];
        // A slot keeps draws before losses, while totals keeps losses before draws.
        // snapshot_words_figures and snapshot_words_image read by these same positions, so all
        // three must change together.
        slot[0] = record.rating;
        slot[1] = record.battles;
        slot[2] = record.wins;
        slot[3] = record.draws;
        slot[4] = record.losses;
    }
    return words;
}

// The words hold the average's records because each of them is shown.
constexpr bool shows_every_averaged_slot()
{
    for (std::size_t k = 0; k < AVERAGED_SLOTS; ++k) {
        if (SHOWN_SLOTS[k] != k) {
            return false;
        }
    }
    return true;
}
static_assert(shows_every_averaged_slot());

// Built from the words alone: a history reads every snapshot's figures, and
// an image to read them from would be 1,396 bytes filled each time.
RecordFigures snapshot_words_figures(const SnapshotWords& words)
{
    RecordFigures figures{};
    RatedBattles averaged[AVERAGED_SLOTS] = {};
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const std::int32_t* slot = words.slots[i];
        // Losses come from slot[4] and draws from slot[3], which swaps them into the order of the
        // figures; 0 stands where overall has its disconnects.
        figures.slots[i] = {slot[1], slot[2], slot[4], slot[3], 0, to_wide_integer(slot[0])};
        if (SHOWN_SLOTS[i] < AVERAGED_SLOTS) {
            averaged[SHOWN_SLOTS[i]] = {slot[0], slot[1]};
        }
    }
    const std::int32_t* totals = words.totals;
    figures.overall = {totals[0], totals[1], totals[2], totals[3], totals[4], average_of(averaged)};
    return figures;
}

// The way back from snapshot_words. Whatever the words do not hold keeps its default, so the
// image's bytes, and its key, can differ from the original file's.
RatingImage snapshot_words_image(const SnapshotWords& words)
{
    RatingImage image = default_rating_image();
    RatingHeader& header = image.header;
    header.total_battles = words.totals[0];
    header.total_wins = words.totals[1];
    header.total_losses = words.totals[2];
    header.total_draws = words.totals[3];
    header.total_disconnects = words.totals[4];
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        CharacterRecord& record = image.characters[SHOWN_SLOTS[i]];
        const std::int32_t* slot = words.slots[i];
        record.rating = slot[0];
        record.battles = slot[1];
        record.wins = slot[2];
        record.draws = slot[3];
        record.losses = slot[4];
    }
    return image;
}

// Keeps the two pointers without taking ownership, so both arrays must outlive the history.
History make_history(HistoryEntry* entries, std::size_t capacity, unsigned char* names,
                     std::size_t names_capacity)
{
    return {entries, capacity, 0, names, names_capacity, 0, 0};
}

SnapshotOffered offer_snapshot(History& history, const SnapshotSource& source)
{
    SnapshotOffered offered{};
    offered.check = check_rating_bytes(source.bytes, source.count);
    const KeptName kept = read_kept_name(source.name, source.name_length);
    offered.time_from_name = kept.kept;
    // A time read from a kept name wins over the file's own time.
    offered.time = kept.kept ? kept.time : source.file_time;
    if (offered.check.reason != RatingCheckReason::valid) {
        offered.outcome = SnapshotOutcome::invalid;
    } else if (!utc_time_in_range(offered.time)) {
        offered.outcome = SnapshotOutcome::time_out_of_range;
    } else {
        // Offsets and lengths are stored in 32 bits, so the pool is used only up to what they can
        // express.
        constexpr std::size_t POOL_LIMIT = 0xFFFFFFFFu;
        const std::size_t pool_limit =
            history.names_capacity < POOL_LIMIT ? history.names_capacity : POOL_LIMIT;
        // names_used is tested against the limit first, so the subtraction cannot wrap. With a
        // limit of 100 and 90 used, a 12-byte name exceeds the 10 left and is refused.
        if (history.count >= history.capacity || history.names_used > pool_limit ||
            source.name_length > pool_limit - history.names_used) {
            offered.outcome = SnapshotOutcome::no_room;
            return offered;
        }
        RatingImage image;
        std::memcpy(&image, source.bytes, sizeof image);

        HistoryEntry& entry = history.entries[history.count++];
        entry.time = offered.time;
        entry.key = snapshot_key(source.bytes);
        entry.name_offset = static_cast<std::uint32_t>(history.names_used);
        entry.name_length = static_cast<std::uint32_t>(source.name_length);
        entry.source = history.offered;
        entry.time_from_name = kept.kept ? 1 : 0;
        entry.restore = 0;
        entry.words = snapshot_words(image);
        // An empty name may come with a null pointer, which memcpy must not get even for zero
        // bytes.
        if (source.name_length > 0) {
            std::memcpy(history.names + history.names_used, source.name, source.name_length);
        }
        history.names_used += source.name_length;
        offered.outcome = SnapshotOutcome::taken;
    }
    // Invalid and out-of-range offers take a number too, so source is a position among the offers.
    // A no_room return skips this, and the next offer gets the same number.
    ++history.offered;
    return offered;
}

namespace {

// Whether the step to entries[at] from entries[at - 1] has the bytes of an
// earlier step to entries[j] from entries[j - 1], j < at; its place then.
std::size_t earlier_same_step(const HistoryEntry* entries, std::size_t at)
{
    const std::uint64_t before = entries[at - 1].key;
    const std::uint64_t after = entries[at].key;
    for (std::size_t j = at - 1; j > 0; --j) {
        if (entries[j].key == after && entries[j - 1].key == before) {
            return j;
        }
    }
    return 0;
}

} // namespace

std::size_t order_history(History& history)
{
    // Marks each copy that repeats an earlier one's bytes (restore 2 for now),
    // then walks them in order, each rule by the copy's name.
    constexpr std::uint16_t REPEAT = 2;
    HistoryEntry* entries = history.entries;
    const bool in_order = in_order_as_offered(history);
    const std::uint32_t first = history.count > 0 ? entries[0].source : 0;
    sort_by_key(history, 0, history.count, 56);
    for (std::size_t i = 0; i < history.count; ++i) {
        entries[i].restore = i > 0 && entries[i - 1].key == entries[i].key ? REPEAT : 0;
    }
    if (in_order) {
        put_back_as_offered(history, first);
    } else {
        sort_entries(history, compare_order);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < history.count; ++i) {
        HistoryEntry entry = entries[i];
        if (entry.restore == REPEAT) {
            if (kept == 0 || entries[kept - 1].key == entry.key) {
                continue; // the same state again: no step
            }
            if (entry.time_from_name != 0) {
                // A state a watch saw, in the order it saw it: a restored
                // backup, unless this very step was taken before (the same
                // match played again after a restore), which it then is.
                entries[kept] = entry;
                const std::size_t same = earlier_same_step(entries, kept);
                entry.restore = same != 0 ? entries[same].restore : 1;
            } else if (entries[kept - 1].words.totals[0] < entry.words.totals[0]) {
                // A copy whose time may be a copy's: a restore only after a
                // reset, else an old state carrying a later time.
                entry.restore = 1;
            } else {
                continue;
            }
        }
        entries[kept] = entry;
        ++kept;
    }
    const std::size_t dropped = history.count - kept;
    history.count = kept;
    return dropped;
}

// The name points into the pool and has no terminator, so use its length; index must be below
// count.
SnapshotName snapshot_name(const History& history, std::size_t index)
{
    const HistoryEntry& entry = history.entries[index];
    return {history.names + entry.name_offset, entry.name_length};
}

RecordFigures snapshot_figures(const History& history, std::size_t index)
{
    return snapshot_words_figures(history.entries[index].words);
}

bool counts_fell(const RecordFigures& before, const RecordFigures& after)
{
    const RecordCounts& was = before.overall;
    const RecordCounts& now = after.overall;
    if (now.battles < was.battles || now.wins < was.wins || now.losses < was.losses ||
        now.draws < was.draws || now.disconnects < was.disconnects) {
        return true;
    }
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& a = before.slots[i];
        const RecordCounts& b = after.slots[i];
        if (b.battles < a.battles || b.wins < a.wins || b.losses < a.losses || b.draws < a.draws) {
            return true;
        }
    }
    return false;
}

SnapshotStep step_between(const RecordFigures& before, const RecordFigures& after, bool restore)
{
    SnapshotStep step{};
    if (restore || counts_fell(before, after)) {
        step.kind = StepKind::restart;
        return step;
    }
    step.kind = StepKind::change;
    step.change = figures_difference(after, before);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        if (step.change.slots[i].battles > 0) {
            step.played[step.played_count++] = {i, SHOWN_SLOTS[i], step.change.slots[i].rating};
        }
    }
    return step;
}

// For figures without a history behind them: only a fall in battles counts as a restart.
SnapshotStep step_between(const RecordFigures& before, const RecordFigures& after)
{
    return step_between(before, after, false);
}

SnapshotStep snapshot_step(const History& history, std::size_t index)
{
    // An index past the end also gets a first step, so no entry outside the history is read.
    if (index == 0 || index >= history.count) {
        SnapshotStep step{};
        step.kind = StepKind::first;
        return step;
    }
    return step_between(snapshot_figures(history, index - 1), snapshot_figures(history, index),
                        history.entries[index].restore != 0);
}
