// What the overlay for a streaming program shows of the record and the
// evening: its figures in the order their files are written, each under one
// name (its text file's, "session-win-rate.txt", and with '_' its member of
// overlay.json and of the page's data), its label on the card, its text, and
// the groups and default figures a card may name. The tool's overlay lays
// out what this says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/figure_text.h"
#include "report/language.h"
#include "report/record_counts.h"
#include "report/record_words.h"
#include "report/wide_integer.h"

enum class OverlayFigure : unsigned char {
    battles,
    wins,
    losses,
    draws,
    disconnections,
    win_rate,
    average_rating,
    session_battles,
    session_wins,
    session_losses,
    session_draws,
    session_rating, // the session's rating points, signed
    session_record, // "8-2", with draws "8-2-1"
    session_win_rate,
    session_best_streak,
    streak, // "+3", "-2", "0"
    character,
    character_rating,
    character_peak,
    last_match, // its text is the watch's one-match line, not this view's
};
inline constexpr std::size_t OVERLAY_FIGURE_COUNT = 20;

// How overlay.json holds a figure: a number (its text without a plus sign),
// a string, and null where there is no character (or no peak).
enum class OverlayValue : unsigned char { number, text, character_number, character_text };

// A figure's file name without ".txt" ("session-win-rate") and how it is held.
const char* overlay_figure_name(OverlayFigure figure);
OverlayValue overlay_figure_value(OverlayFigure figure);

// Room for any figure's label.
inline constexpr std::size_t OVERLAY_LABEL_SIZE = 64;

// The figure's label on the card in `language` ("セッション 勝率"); "" for
// one that shows without a label (the character's name, the last match).
void write_overlay_label(OverlayFigure figure, Language language, char (&text)[OVERLAY_LABEL_SIZE]);

// What the overlay shows, ratings whole numbers.
struct OverlayRecord {
    RecordCounts total;   // the record now; its rating the average rating
    RecordCounts session; // what the session played
    WideInteger session_rating_points;
    std::int64_t streak;              // the current run: +n wins, -n losses, 0
    std::int64_t session_best_streak; // the session's longest win run
    bool has_character;               // a character is known to have played
    std::size_t character_slot;       // its roster slot
    WideInteger character_rating;
    bool has_peak; // that character's peak, where it has one
    WideInteger character_peak;
};

// The figure's text as its file holds it: "" for a character's figure with
// none (and for the last match, which the face is given). Returns `text`, or
// the character's name.
const char* overlay_figure_text(OverlayFigure figure, const OverlayRecord& record,
                                char (&text)[NUMBER_TEXT_SIZE]);

// The groups a card may name besides the figures, each shown as one item:
// its caption first, where it has one, then its figures, each with its
// label when `labelled`.
struct OverlayGroup {
    const char* name; // "record"
    bool has_caption;
    RecordWord caption;
    bool labelled;
    std::size_t count;
    OverlayFigure figures[3];
};
inline constexpr std::size_t OVERLAY_GROUP_COUNT = 3;
extern const OverlayGroup OVERLAY_GROUPS[OVERLAY_GROUP_COUNT];

// The card a streamer who names nothing sees: names of groups or figures,
// in their order.
inline constexpr std::size_t OVERLAY_DEFAULT_COUNT = 4;
extern const char* const OVERLAY_DEFAULT_CARD[OVERLAY_DEFAULT_COUNT];
