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
#include "report/overlay_view.h"
#include "report/peaks.h"
#include "report/record_counts.h"
#include "report/record_runs.h"

// What the overlay shows: the core's figures (report/overlay_view.h) and
// the last match's line.
struct OverlayFigures {
    OverlayRecord record;
    std::string last_match; // in the overlay's language; "" at the start
    Peaks peaks;            // each slot's peak over the snapshots followed
    std::size_t snapshots;  // snapshots followed, for the peaks' places
};

// The overlay's files: a text file per figure, overlay.json and
// overlay-data.js, then the page.
inline constexpr std::size_t OVERLAY_FILE_COUNT = OVERLAY_FIGURE_COUNT + 2;
inline constexpr char OVERLAY_PAGE_NAME[] = "overlay.html";
// Where the new page goes when the streamer has edited overlay.html.
inline constexpr char OVERLAY_NEW_PAGE_NAME[] = "overlay-new.html";

// The page, as the build embeds it.
extern const char OVERLAY_PAGE[];

// Whether `bytes` are a page that this or an earlier release wrote, never
// edited: such a page is replaced by this release's.
bool is_released_page(const std::string& bytes);

struct Overlay {
    std::string folder;
    Language language = Language::japanese;
    std::string wanted[OVERLAY_FILE_COUNT];  // each file's text at the last update
    std::string written[OVERLAY_FILE_COUNT]; // the text last written there
    bool is_written[OVERLAY_FILE_COUNT] = {};
    bool said_busy[OVERLAY_FILE_COUNT] = {}; // one line per file per watch
    bool held[OVERLAY_FILE_COUNT] = {};      // said held, its "written" not yet said
    bool said_failed = false;                // one line per watch
    bool said_edited = false;                // the streamer's page kept, said once
    bool page_there = false;
    bool updated = false;
};

// Makes the folder when missing and removes the temporary files that a
// killed watch left there (".overlay-*.tmp" older than a minute, so that a
// watch writing there now keeps its own). Nothing is said when it fails:
// each update tries again and says why.
void start_overlay(Overlay& overlay, const std::string& folder, Language language);

// Whether the folder holds an overlay already (its overlay.json).
bool overlay_there(const Overlay& overlay);

// The files' texts for `figures`, written where they changed, and the page:
// written when missing or a released page, else kept and this release's
// written beside it as overlay-new.html, said once. A file a reader holds
// (Windows) is left for retry_overlay, said once, and said again once
// written; overlay.json and overlay-data.js are written whatever a text file
// waits for. A failure is said once on standard error and the next update
// tries again.
void update_overlay(Overlay& overlay, const OverlayFigures& figures);

// Writes again the files the last update could not write; nothing when all
// were written. Called at each look.
void retry_overlay(Overlay& overlay);

// The figures that follow `before` after the step to `after`: the totals,
// the session's counts (`session`: what it has played), the character of
// the step (report/match_step.h), its peak and the last match's text
// (report/evening_words.h). The session's rating points and best win
// streak and the streak are the watch's to set.
OverlayFigures overlay_after_step(const OverlayFigures& before, const RecordFigures& previous,
                                  const RecordFigures& after, const SnapshotStep& step,
                                  const RecordFigures& session, Language language);

// A session begins after a gap without a save: the session's figures are
// empty until the next match.
void overlay_new_session(OverlayFigures& figures);

// The figures at a watch's start, or of a missing file's default figures:
// the totals, nothing played, and the peaks of `earlier` (those of the kept
// copies, or none) followed by the snapshot's.
OverlayFigures overlay_at_start(const RecordFigures& figures, const Peaks& earlier);
