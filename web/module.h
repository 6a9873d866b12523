// What the page calls in the WebAssembly module, every export in this one
// list by job: the file shown (module_file.cpp), the history of many copies
// (module_history.cpp), the evening's figures (module_evening.cpp), and the
// rows the module fills (module_rows.cpp). The page reads back numbers, the
// addresses of NUL-terminated texts, and rows at fixed addresses, whose
// layouts row_layout() gives by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "web/module_rows.h"

#define EXPORT(name) extern "C" __attribute__((export_name(name)))

// The file shown and a file followed: the bytes copied in, their check and
// report, the record's fields and words (module_file.cpp).

EXPORT("rating_image_size") std::size_t rating_image_size();
EXPORT("base_rating") std::int32_t base_rating();
// Where the page copies the first min(size, 1396) bytes of file `which`
// (0 the file shown, 1 a file followed).
EXPORT("file_bytes") unsigned char* file_bytes(unsigned which);
// Checks the `count` bytes copied in as the loader does and keeps the image
// it would show; returns the reason's code ("valid", "byte_sum_mismatch").
EXPORT("load_file") const char* load_file(unsigned which, std::size_t count);
// The report of file `which` (code page 932, CR LF) at report_text(); returns
// its length.
EXPORT("build_report_text") std::size_t build_report_text(unsigned which);
EXPORT("report_text") const char* report_text();
// The check's line of file `which` (UTF-8) in `language` (0 English, 1
// Japanese): what happened and, for a refused file, its two figures by name.
EXPORT("check_line") const char* check_line(unsigned which, unsigned language);
// The record's fields in the one order of every row's figures and changes:
// for each, the code of the word that names it for the whole record, then
// for a shown slot ("" for the field a slot never holds), each
// NUL-terminated; the whole record's rating is its "average".
EXPORT("field_codes") const char* field_codes();
// The whole record's figures, by the codes of the words that name them, in
// their shown order (the win rate before the average rating), each
// NUL-terminated, then an empty code.
EXPORT("shown_codes") const char* shown_codes();
// The code of the reason a copy that could not be read is passed over.
EXPORT("unreadable_code") const char* unreadable_code();
EXPORT("count_field_count") std::size_t count_field_count();
EXPORT("shown_slot_count") std::size_t shown_slot_count();
// The roster slot (0-9, 11) of shown slot `index`, and its name (code page 932).
EXPORT("shown_slot") std::size_t shown_slot(std::size_t index);
EXPORT("slot_name") const char* slot_name(std::size_t index);
// The words the page shows in `language`, by code: the record's words,
// then the page's own, each as its code (ASCII) and its text (UTF-8),
// NUL-terminated, then an empty code. Null if they did not fit.
EXPORT("page_words") const char* page_words(unsigned language);
// File `which`'s row and slots: its figures, with the step "first".
EXPORT("file_row") void file_row(unsigned which);

// The rows the module fills, at fixed addresses, and their layout
// (module_rows.cpp).

// Where file_row() and snapshot_row() write a SnapshotRow, and
// file_slots() and snapshot_slots() the SlotRows.
EXPORT("row") const SnapshotRow* row_address();
EXPORT("slots") const SlotRow* slots_address();
// Each row's fields by name and byte offset: "snapshot", "slot",
// "evening", "peak", "session" and "sizes" (a number's bytes and a text's),
// a NUL-terminated text for each row, its name and its fields spaced as
// "name=offset" ("slot figures=0 share=96 ..."), then an empty text.
EXPORT("row_layout") const char* row_layout();

// The history of many copies over storage the page grows: taking them, their
// order, each snapshot's row and the CSV (module_history.cpp).

// The paths below a chosen folder, `count` of them, each NUL-terminated in
// the `length` bytes at history_end(0, 0): after them, a byte for each, 1
// for a copy the history reads (is_folder_copy), else 0. The page grows the
// memory for both and chooses before it begins a history there.
EXPORT("folder_copies") void folder_copies(std::size_t count, std::size_t length);
// The end of the storage a history of `capacity` copies with `names` bytes
// of their names takes; the page grows the memory to hold it before
// history_begin().
EXPORT("history_end") std::size_t history_end(std::size_t capacity, std::size_t names);
// An empty history in that storage.
EXPORT("history_begin") void history_begin(std::size_t capacity, std::size_t names);
EXPORT("copy_name") unsigned char* copy_name_address();
// Offers the `count` bytes copied into file `which`, named by the first
// `name_length` bytes of copy_name(), with its file time in whole seconds;
// returns the outcome's name ("taken", "invalid", "time_out_of_range",
// "no_room"). The file's check becomes the copy's.
EXPORT("history_offer")
const char* history_offer(unsigned which, std::size_t count, std::size_t name_length,
                          std::int64_t file_time);
// Why the copy offered last is not in the history: its code
// ("byte_sum_mismatch", "time_out_of_range") and its line in `language`.
EXPORT("skip_code") const char* skip_code();
EXPORT("skip_line") const char* skip_line(unsigned language);
// Orders the history and keeps one copy of each image; returns the number
// of snapshots.
EXPORT("history_order") std::size_t history_order();
// Makes file `which` snapshot `index` of the history, a valid file, for its
// report and its check.
EXPORT("snapshot_image") void snapshot_image(unsigned which, std::size_t index);
// Snapshot `index`'s row: its figures, time, copy and the step from the one
// before (what changed and the characters played, the change list in
// `language`).
EXPORT("snapshot_row") void snapshot_row(std::size_t index, unsigned language);
// Snapshot `index`'s slots, each with its change since the one before.
EXPORT("snapshot_slots") void snapshot_slots(std::size_t index);
// The history's CSV from its first byte: each call writes the next piece at
// csv_text() and returns its length, 0 at the end.
EXPORT("history_csv_begin") void history_csv_begin();
EXPORT("history_csv_next") std::size_t history_csv_next();
EXPORT("csv_text") const char* csv_text();

// The evening's figures of the ordered history, by the tool's rules and its
// four-hour gap between sessions (module_evening.cpp).

// The sessions' CSV from its first byte, in pieces at csv_text() as the
// history's: the same bytes as the tool's.
EXPORT("sessions_csv_begin") void sessions_csv_begin();
EXPORT("sessions_csv_next") std::size_t sessions_csv_next();
// Works out the evening's figures once the history is ordered, at
// evening_row() (an EveningRow), and starts session_next() again.
EXPORT("history_evening") void history_evening();
EXPORT("evening_row") const EveningRow* evening_row();
// The session row's columns in its order: each one's code, its kind
// ("time", "count", "played", "rate", "rating_before", "rating_after",
// "rating_points") and the code of its word, each NUL-terminated, then an
// empty code.
EXPORT("session_columns") const char* session_columns();
// The next session that played, at session_row() (a SessionRow), the
// characters played in `language`; 0, and nothing filled, when none is
// left.
EXPORT("session_next") std::uint32_t session_next(unsigned language);
EXPORT("session_row") const SessionRow* session_row();
