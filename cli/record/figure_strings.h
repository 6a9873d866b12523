// The tool's texts of single figures, words and times, for every view it
// prints: the record's words in English (the tool speaks English), numbers
// in full digits, changes with their sign, the win rate as the report rounds
// it, and times in UTC or on this computer's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/history.h"
#include "report/language.h"
#include "report/record_counts.h"
#include "report/record_words.h"
#include "report/shown_figures.h"
#include "report/wide_integer.h"

std::string english(RecordWord name);

// The figures `view` shows of `counts` as changes, or as they stand, in
// English (write_change_list, write_figure_list): "Battles +7, Wins +4, ...".
std::string change_list(const RecordCounts& change, CountsOf of, RecordView view);
std::string figure_list(const RecordCounts& figures, CountsOf of, RecordView view);

// " → ", between a figure before and after.
inline constexpr char ARROW[] = " \xE2\x86\x92 ";

// Each character `step` played with its rating before and after, as the
// core writes the characters played (write_characters_played):
// "グラディナ 1728 → 1736, 澪那 1532 → 1525".
std::string played_ratings(const RecordFigures& before, const RecordFigures& after,
                           const SnapshotStep& step, Language language);

// "-12", "1500".
std::string full_digits(const WideInteger& value);
std::string full_digits(std::int64_t value);

// "+3", "0", "-2".
std::string signed_change(const WideInteger& change);

// The whole record's win rate without its percent sign: "57.94".
std::string win_rate_text(const RecordCounts& overall);

// "2024-05-01T21:15:00Z".
std::string utc_text(std::int64_t seconds);

// "2024-05-01 21:15" and "2024-05-01 21:15:07" on this computer's clock (UTC
// where it has none for that time); where that clock shows the same time
// twice (the hour repeated when daylight saving time ends), with its offset
// from UTC: "2024-11-03 01:30 -04:00".
std::string local_minute(std::int64_t seconds);
std::string local_second(std::int64_t seconds);

// The columns of a time column: a local_minute without its offset,
// "YYYY-MM-DD HH:MM".
inline constexpr std::size_t MINUTE_WIDTH = 16;

// `text` (digits and signs, a byte a column) after the spaces that make it
// `width` columns wide; as it is when wider.
inline std::string right_aligned(const std::string& text, std::size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}
