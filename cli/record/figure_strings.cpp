/*
 * Turns figures and times into strings by giving the core's writers a fixed stack buffer and
 * copying out what they wrote. A local time reads the same moment twice: local_civil_time gives
 * the clock's reading, then offset_when_ambiguous adds the offset where that reading occurs twice.
 */
#include "cli/record/figure_strings.h"

#include <cstdio>

#include "cli/system/system.h"
#include "report/change_list.h"
#include "report/evening_words.h"
#include "report/figure_text.h"
#include "report/utc_time.h"

std::string english(RecordWord name)
{
    return record_word(name, Language::english);
}

std::string change_list(const RecordCounts& change, CountsOf of, RecordView view)
{
    char list[FIGURE_LIST_SIZE];
    // The returned length sets the string's size, so nothing here relies on a terminator.
    return {list, write_change_list(change, of, view, Language::english, list, sizeof list)};
}

std::string figure_list(const RecordCounts& figures, CountsOf of, RecordView view)
{
    char list[FIGURE_LIST_SIZE];
    return {list, write_figure_list(figures, of, view, Language::english, list, sizeof list)};
}

std::string played_ratings(const RecordFigures& before, const RecordFigures& after,
                           const SnapshotStep& step, Language language)
{
    // Left uninitialised: step_played_slots has to run first and set each flag the writer reads.
    bool played[SHOWN_SLOT_COUNT];
    step_played_slots(step, played);
    char text[EVENING_TEXT_SIZE];
    return {text, write_characters_played(before, after, played, language, text, sizeof text)};
}

std::string full_digits(const WideInteger& value)
{
    char text[NUMBER_TEXT_SIZE];
    write_full_digits(value, text);
    return text;
}

std::string full_digits(std::int64_t value)
{
    return full_digits(to_wide_integer(value));
}

std::string signed_change(const WideInteger& change)
{
    char text[NUMBER_TEXT_SIZE];
    write_signed_change(change, text);
    return text;
}

std::string win_rate_text(const RecordCounts& overall)
{
    char text[NUMBER_TEXT_SIZE];
    write_rate(Rate::win_rate, overall.wins, overall.battles, text);
    return text;
}

std::string utc_text(std::int64_t seconds)
{
    char text[UTC_TIME_TEXT_LENGTH];
    return {text, write_utc_time(seconds, text, sizeof text)};
}

namespace {

// Falls back to UTC fields when local_time fails. local_offset then fails for the same moment too,
// so the UTC text gets no offset.
CivilTime local_civil_time(std::int64_t seconds)
{
    CivilTime time{};
    if (!local_time(seconds, time)) {
        time = civil_time(seconds);
    }
    return time;
}

// How far this computer's clock is ahead of UTC at `seconds`.
bool local_offset(std::int64_t seconds, std::int64_t& offset)
{
    CivilTime time{};
    std::int64_t as_utc = 0;
    // Reads the local fields back as if they were UTC; the difference is the offset. 05:30 UTC
    // shown locally as 01:30 gives 01:30 - 05:30 = -14400 seconds.
    if (!local_time(seconds, time) || !seconds_from_civil(time, &as_utc)) {
        return false;
    }
    offset = as_utc - seconds;
    return true;
}

// " -04:00" when the local time of `seconds` is also another moment's (the
// hour repeated when daylight saving time ends), else nothing.
std::string offset_when_ambiguous(std::int64_t seconds)
{
    std::int64_t offset = 0;
    if (!local_offset(seconds, offset)) {
        return "";
    }
    // The offsets in use a few hours either side: a clock change moves it by
    // at most that much.
    constexpr std::int64_t AROUND = std::int64_t{3} * 3600;
    bool ambiguous = false;
    for (const std::int64_t near : {seconds - AROUND, seconds + AROUND}) {
        std::int64_t other = 0;
        std::int64_t twin_offset = 0;
        // The twin is the moment that would show the same local time under the other offset. With
        // offset -14400 and other -18000, 05:30 UTC leads to 06:30 UTC, and both read 01:30. The
        // last test is needed because a nearby clock change alone proves nothing: 04:30 UTC leads
        // to 05:30 UTC, which still has -14400, so 00:30 is not ambiguous.
        if (local_offset(near, other) && other != offset &&
            local_offset(seconds + offset - other, twin_offset) && twin_offset == other) {
            ambiguous = true;
        }
    }
    if (!ambiguous) {
        return "";
    }
    // The sign is taken off before dividing, so that hours and minutes both come out non-negative:
    // -12600 gives 210 minutes, printed as " -03:30".
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    char text[16];
    const int length =
        std::snprintf(text, sizeof text, " %c%02d:%02d", offset < 0 ? '-' : '+',
                      static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return {text, length > 0 ? static_cast<std::size_t>(length) : 0};
}

} // namespace

std::string local_minute(std::int64_t seconds)
{
    char text[CIVIL_MINUTE_TEXT_MAX_LENGTH];
    return std::string(text, write_civil_minute(local_civil_time(seconds), text, sizeof text)) +
           offset_when_ambiguous(seconds);
}

std::string local_second(std::int64_t seconds)
{
    const CivilTime time = local_civil_time(seconds);
    char text[CIVIL_MINUTE_TEXT_MAX_LENGTH + 3];
    std::size_t length = write_civil_minute(time, text, sizeof text);
    // Continues where the minute's text ends, and the remainder holds the seconds to two digits.
    length += static_cast<std::size_t>(
        std::snprintf(text + length, sizeof text - length, ":%02u", time.second % 60));
    return std::string(text, length) + offset_when_ambiguous(seconds);
}
