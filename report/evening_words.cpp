/*
 * Builds the evening's texts by composing each one in a local `Made` buffer through its
 * `TextWriter`, then cutting it once to the caller's capacity in `copy_out`. `write_step_line`
 * tries a restart first, then one match through `put_match`, and falls back to the change list.
 * The put functions append at the writer's position, so the order of calls is the order of the
 * words. Only `write_streak` and `step_played_slots` skip the buffer and fill the caller's array
 * directly.
 */
#include "report/evening_words.h"

#include "report/change_list.h"
#include "report/match_step.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"
#include "report/text_writer.h"
#include "report/utf8_text.h"

namespace {

// The arrow is spelled as its three UTF-8 bytes, so the text does not depend on the source file's
// encoding.
constexpr char ARROW[] = " \xE2\x86\x92 ";

// A text made in a buffer of its own (the last byte kept for the
// terminator), then copied out whole characters only.
struct Made {
    char text[EVENING_TEXT_SIZE];
    // The writer points into this object's own `text`, so a copied `Made` would still write into
    // the first one; pass it by reference.
    TextWriter writer{text, text + sizeof text - 1};
};

std::size_t copy_out(Made& made, char* out, std::size_t capacity)
{
    *made.writer.at = '\0';
    // The length is how far the writer has moved, so a writer that put nothing gives an empty
    // text.
    return copy_whole_characters(made.text, static_cast<std::size_t>(made.writer.at - made.text),
                                 out, capacity);
}

void put_number(TextWriter& writer, const WideInteger& value)
{
    char text[NUMBER_TEXT_SIZE];
    write_full_digits(value, text);
    put_text(writer, text);
}

void put_characters(TextWriter& writer, const RecordFigures& before, const RecordFigures& after,
                    const bool (&played)[SHOWN_SLOT_COUNT], Language language)
{
    // Slots can be skipped, so `k` cannot tell which name is first; this flag keeps the separator
    // between names only.
    bool any = false;
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        if (!played[k]) {
            continue;
        }
        if (any) {
            put_text(writer, record_word(RecordWord::separator, language));
        }
        any = true;
        put_text(writer, utf8_name(SHOWN_SLOTS[k]));
        put(writer, ' ');
        put_number(writer, before.slots[k].rating);
        put_text(writer, ARROW);
        put_number(writer, after.slots[k].rating);
    }
}

// " (A 1500 → 1510, ...)" when the step played any character.
void put_characters_in_brackets(TextWriter& writer, const RecordFigures& before,
                                const RecordFigures& after, const SnapshotStep& step,
                                Language language)
{
    // Returning before the bracket is opened keeps an empty " ()" out of the line.
    if (step.played_count == 0) {
        return;
    }
    bool played[SHOWN_SLOT_COUNT];
    step_played_slots(step, played);
    put_text(writer, " (");
    put_characters(writer, before, after, played, language);
    put(writer, ')');
}

// True when the step is one match, then written.
bool put_match(TextWriter& writer, const RecordFigures& before, const RecordFigures& after,
               const SnapshotStep& step, Language language)
{
    // On false nothing has been put yet; `write_step_line` relies on this to write its list into
    // the same writer.
    const MatchStep match = match_step(step.kind, before, after);
    if (!match.is_match) {
        return false;
    }
    put_text(writer, record_word(match_result_word(match.result), language));
    if (!match.has_character) {
        put_characters_in_brackets(writer, before, after, step, language);
        return true;
    }
    put(writer, ' ');
    put_text(writer, utf8_name(match.slot));
    put(writer, ' ');
    put_number(writer, match.rating_before);
    put_text(writer, ARROW);
    put_number(writer, match.rating_after);
    char change[NUMBER_TEXT_SIZE];
    // After minus before: 1532 → 1525 gives "-7", and an unchanged rating gives "0" without a
    // sign.
    write_signed_change(wide_difference(match.rating_after, match.rating_before), change);
    put_text(writer, " (");
    put_text(writer, change);
    put(writer, ')');
    return true;
}

} // namespace

void write_streak(std::int64_t streak, char (&text)[NUMBER_TEXT_SIZE])
{
    write_signed_change(to_wide_integer(streak), text);
}

void step_played_slots(const SnapshotStep& step, bool (&played)[SHOWN_SLOT_COUNT])
{
    // Callers pass an uninitialised array, so every flag is cleared before the played ones are
    // set.
    for (bool& slot : played) {
        slot = false;
    }
    // Both bounds keep the indexes inside SHOWN_SLOT_COUNT whatever the step holds. A slot listed
    // twice sets the same flag again, and the list's own order is lost: the names come out in
    // report order.
    for (std::size_t i = 0; i < step.played_count && i < SHOWN_SLOT_COUNT; ++i) {
        if (step.played[i].shown < SHOWN_SLOT_COUNT) {
            played[step.played[i].shown] = true;
        }
    }
}

std::size_t write_characters_played(const RecordFigures& before, const RecordFigures& after,
                                    const bool (&played)[SHOWN_SLOT_COUNT], Language language,
                                    char* out, std::size_t capacity)
{
    Made made;
    put_characters(made.writer, before, after, played, language);
    return copy_out(made, out, capacity);
}

std::size_t write_match_line(const RecordFigures& before, const RecordFigures& after,
                             const SnapshotStep& step, Language language, char* out,
                             std::size_t capacity)
{
    Made made;
    // The result can be ignored: when the step is not one match the buffer stays empty, which is
    // the "" the caller gets.
    put_match(made.writer, before, after, step, language);
    return copy_out(made, out, capacity);
}

std::size_t write_step_line(const RecordFigures& before, const RecordFigures& after,
                            const SnapshotStep& step, Language language, char* out,
                            std::size_t capacity)
{
    Made made;
    // A restart is settled before `put_match`, so its figures are never read as a match or listed
    // as changes.
    if (step.kind == StepKind::restart) {
        put_text(made.writer, record_word(RecordWord::restart, language));
    } else if (!put_match(made.writer, before, after, step, language)) {
        char list[FIGURE_LIST_SIZE];
        write_change_list(step.change.overall, CountsOf::whole_record, RecordView::watch_line,
                          language, list, sizeof list);
        put_text(made.writer, list);
        put_characters_in_brackets(made.writer, before, after, step, language);
    }
    return copy_out(made, out, capacity);
}

std::size_t write_gap_words(std::int64_t gap_seconds, Language language, char* out,
                            std::size_t capacity)
{
    // Hundredths of an hour are 36 seconds: rounded half up.
    const std::int64_t seconds = gap_seconds < 0 ? 0 : gap_seconds;
    // Adding 18, half of 36, rounds half up: 5400 s gives 5418 / 36 = 150, shown as "1.5"; 18 s
    // gives 1, shown as "0.01"; 17 s gives 0, shown as "0".
    const std::int64_t hundredths = (seconds + 18) / 36;
    const std::int64_t hours = hundredths / 100;
    const std::int64_t part = hundredths % 100;
    Made made;
    put_number(made.writer, to_wide_integer(hours));
    if (part != 0) {
        put(made.writer, '.');
        // The tenths digit is put even when it is 0, since hundredths follow: 105 gives "1.05",
        // while 150 stops at "1.5".
        put(made.writer, static_cast<char>('0' + part / 10));
        if (part % 10 != 0) {
            put(made.writer, static_cast<char>('0' + part % 10));
        }
    }
    put(made.writer, ' ');
    // The singular follows the rounded figure, not the seconds: 3582 to 3617 s all give 100 and
    // read "1 hour", while 3618 s reads "1.01 hours".
    put_text(made.writer,
             record_word(hundredths == 100 ? RecordWord::hour : RecordWord::hours, language));
    return copy_out(made, out, capacity);
}
