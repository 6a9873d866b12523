// The overlay for a streaming program: while a watch runs, a folder of small
// files holding the record's figures, one text file per figure for a text
// source, overlay.json, and overlay-data.js read by the page overlay.html
// for a browser source. Each update writes only the files whose text
// changed, each renamed over the old one, so a reader never sees a part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/history.h"
#include "report/language.h"
#include "report/record_counts.h"
#include "report/record_runs.h"

// What the overlay shows. Ratings are whole numbers.
struct OverlayFigures {
    RecordCounts total;         // the record now; its rating is the average rating
    RecordCounts session;       // what the session played; its rating the average's change
    RunState runs;              // its current is the streak: +n wins in a row, -n losses, 0
    bool has_character;         // a match step with one character played has been seen
    std::size_t character_slot; // that character's roster slot
    WideInteger character_rating;
    std::string last_match; // in the overlay's language; "" at the start
};

// The overlay's files besides the page.
inline constexpr std::size_t OVERLAY_FILE_COUNT = 18;
inline constexpr char OVERLAY_PAGE_NAME[] = "overlay.html";

// The page, as the build embeds it.
extern const char OVERLAY_PAGE[];

struct Overlay {
    std::string folder;
    Language language = Language::japanese;
    std::string wanted[OVERLAY_FILE_COUNT];  // each file's text at the last update
    std::string written[OVERLAY_FILE_COUNT]; // the text last written there
    bool is_written[OVERLAY_FILE_COUNT] = {};
    bool said_busy[OVERLAY_FILE_COUNT] = {}; // one line per file per watch
    bool said_failed = false;                // one line per watch
    bool page_there = false;
    bool updated = false;
};

// Makes the folder when missing and removes the temporary files that a
// killed watch left there (".overlay-*.tmp" older than a minute, so that a
// watch writing there now keeps its own). Nothing is said when it fails:
// each update tries again and says why.
void start_overlay(Overlay& overlay, const std::string& folder, Language language);

// The files' texts for `figures`, written where they changed, and the page
// when missing. A file a reader holds (Windows) is left for retry_overlay; a
// failure is said once on standard error and the next update tries again.
void update_overlay(Overlay& overlay, const OverlayFigures& figures);

// Writes again the files the last update could not write; nothing when all
// were written. Called at each look.
void retry_overlay(Overlay& overlay);

// The figures that follow `before` after the step to `after`: the totals,
// the session, the streak, the last character and the last match's text.
OverlayFigures overlay_after_step(const OverlayFigures& before, const RecordFigures& previous,
                                  const RecordFigures& after, const SnapshotStep& step,
                                  const RecordFigures& session, Language language);

// The figures at a watch's start: the totals, nothing played.
OverlayFigures overlay_at_start(const RecordFigures& figures);
