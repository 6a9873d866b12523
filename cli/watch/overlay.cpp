/*
 * Turns the figures of a running watch into the texts of a fixed set of files and a page, and puts
 * those that changed on disk. overlay_at_start, overlay_after_step and overlay_new_session only
 * compute an OverlayFigures; update_overlay renders it into `wanted`, and write_files replaces the
 * files that differ from `written`. What a reader held or a failure stopped stays different, which
 * is how retry_overlay finds it at a later look. start_overlay comes first, since it sets the
 * folder and language the others use. The flags in Overlay keep messages from repeating at each
 * look.
 */
#include "cli/watch/overlay.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cli/json.h"
#include "cli/record/figure_strings.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"
#include "report/evening_words.h"
#include "report/match_step.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"

namespace {

// The files past the figures' text files, by their place.
inline constexpr std::size_t JSON_FILE = OVERLAY_FIGURE_COUNT;
// These two places are the last that OVERLAY_FILE_COUNT (the figure count plus 2) allows for. A
// further file needs that count raised, and a case in both file_name and file_text.
inline constexpr std::size_t DATA_FILE = OVERLAY_FIGURE_COUNT + 1;

// The two special places are tested first because the cast to OverlayFigure holds only for places
// below OVERLAY_FIGURE_COUNT.
std::string file_name(std::size_t file)
{
    if (file == JSON_FILE) {
        return "overlay.json";
    }
    if (file == DATA_FILE) {
        return "overlay-data.js";
    }
    return std::string(overlay_figure_name(static_cast<OverlayFigure>(file))) + ".txt";
}

// A figure's member in overlay.json and the page's data: its name with '_'.
std::string member_name(OverlayFigure figure)
{
    // The members of figures, texts and labels and the names listed in the groups all come from
    // here, so one spelling finds a figure in each of them.
    std::string name = overlay_figure_name(figure);
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return name;
}

// The last match's line lies outside OverlayRecord, so it is answered before the core is asked for
// the rest. The result is a std::string of its own and outlives the local buffer.
std::string figure_text(OverlayFigure figure, const OverlayFigures& figures)
{
    if (figure == OverlayFigure::last_match) {
        return figures.last_match;
    }
    char text[NUMBER_TEXT_SIZE];
    return overlay_figure_text(figure, figures.record, text);
}

// The figures as one object, members named as the files: numbers as
// numbers, texts as strings, a character's figure with none as null.
JsonValue figures_json(const OverlayFigures& figures)
{
    std::vector<JsonMember> members;
    for (std::size_t file = 0; file < OVERLAY_FIGURE_COUNT; ++file) {
        const OverlayFigure figure = static_cast<OverlayFigure>(file);
        std::string value = figure_text(figure, figures);
        switch (overlay_figure_value(figure)) {
        case OverlayValue::character_number:
        case OverlayValue::number:
            // A number without text would leave nothing after the member's name, which is not
            // JSON, so it becomes null.
            if (value.empty()) {
                value = "null";
            } else if (value[0] == '+') {
                value.erase(0, 1); // a JSON number has no plus sign
            }
            break;
        case OverlayValue::character_text:
            // Here has_character decides, not an empty text: without a character the member is
            // null, and with one it is a string even when empty.
            value = figures.record.has_character ? json_string(value) : "null";
            break;
        case OverlayValue::text:
            value = json_string(value);
            break;
        }
        // json_written takes text that is JSON already, so each case above must leave a number,
        // null or a quoted string in `value`.
        members.push_back({member_name(figure), json_written(value)});
    }
    return json_object(std::move(members), true);
}

JsonValue names_json(const OverlayFigure* figures, std::size_t count)
{
    std::vector<JsonValue> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(json_written(json_string(member_name(figures[i]))));
    }
    return json_array(std::move(names));
}

// What the page reads: the words of the page of 1.10 and the figures, then
// each figure's text and label, the groups a card may name and the default
// card, all from the core's view, so that the page only lays them out.
std::string data_text(const OverlayFigures& figures, Language language)
{
    // `code` is the member's name and the same in both languages; only the text looked up through
    // `word` changes with the language.
    struct Label {
        const char* code;
        RecordWord word;
    };
    constexpr Label LABELS[] = {
        {"wins", RecordWord::wins},         {"losses", RecordWord::losses},
        {"win_rate", RecordWord::win_rate}, {"session", RecordWord::session},
        {"streak", RecordWord::streak},
    };
    std::vector<JsonMember> words;
    for (const Label& label : LABELS) {
        words.push_back({label.code, json_written(json_string(record_word(label.word, language)))});
    }
    std::vector<JsonMember> texts;
    std::vector<JsonMember> labels;
    for (std::size_t file = 0; file < OVERLAY_FIGURE_COUNT; ++file) {
        const OverlayFigure figure = static_cast<OverlayFigure>(file);
        texts.push_back(
            {member_name(figure), json_written(json_string(figure_text(figure, figures)))});
        char label[OVERLAY_LABEL_SIZE];
        write_overlay_label(figure, language, label);
        labels.push_back({member_name(figure), json_written(json_string(label))});
    }
    std::vector<JsonMember> groups;
    for (const OverlayGroup& group : OVERLAY_GROUPS) {
        // A group without a caption still gets the member, as an empty string, so each group has
        // the same three members.
        const std::string caption =
            group.has_caption ? record_word(group.caption, language) : std::string();
        groups.push_back(
            {group.name, json_object({{"caption", json_written(json_string(caption))},
                                      {"labelled", json_written(group.labelled ? "true" : "false")},
                                      {"figures", names_json(group.figures, group.count)}})});
    }
    std::vector<JsonValue> card;
    for (const char* name : OVERLAY_DEFAULT_CARD) {
        card.push_back(json_written(json_string(name)));
    }
    const JsonValue value = json_object({
        {"language", json_written(language == Language::english ? "\"en\"" : "\"ja\"")},
        {"words", json_object(std::move(words))},
        {"figures", figures_json(figures)},
        {"texts", json_object(std::move(texts))},
        {"labels", json_object(std::move(labels))},
        {"groups", json_object(std::move(groups))},
        {"card", json_array(std::move(card))},
    });
    // The data is a script that assigns one global, so a page can load it with a script element
    // instead of fetching and parsing a file.
    return "window.quillmereOverlay = " + json_text(value, JsonLayout::one_line) + ";\n";
}

// The places mean the same here as in file_name; a change to one without the other would put a
// text under the wrong name.
std::string file_text(std::size_t file, const OverlayFigures& figures, Language language)
{
    if (file == JSON_FILE) {
        return json_document(figures_json(figures), JsonLayout::pretty);
    }
    if (file == DATA_FILE) {
        return data_text(figures, language);
    }
    return figure_text(static_cast<OverlayFigure>(file), figures);
}

// The flag is shared by the folder, the files and the page, and nothing here clears it: after the
// first failure said, later ones stay silent even when their reason differs.
void say_failed(Overlay& overlay, const std::string& error)
{
    if (!overlay.said_failed) {
        report_error(overlay.folder + ": cannot write the overlay: " + error);
        overlay.said_failed = true;
    }
}

// 64-bit FNV-1a: enough to know a page a release wrote from one edited.
std::uint64_t page_hash(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xE3 would otherwise widen to a
        // negative value and flip the hash's upper bits too. The product wraps modulo 2^64, as
        // unsigned arithmetic does.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    return hash;
}

// The pages earlier releases wrote, as they wrote them: their size and hash.
struct ReleasedPage {
    std::size_t size;
    std::uint64_t hash;
};
// When OVERLAY_PAGE changes, the size and hash of the page it replaces belong in this table.
// Without them an untouched copy of that page counts as edited, is kept, and the new one goes
// beside it.
constexpr ReleasedPage RELEASED_PAGES[] = {
    {2861, 0x342513a85905d60du}, // the first card, in three lines
    {2890, 0xe387732cfeaff54au}, // 1.10's card, in three short lines
};

// Larger than any page a release wrote: such a file is the streamer's own.
constexpr std::size_t LARGEST_PAGE = 1 << 20;

// The file `name` in the folder holds `bytes`.
bool file_holds(const Overlay& overlay, const char* name, const std::string& bytes)
{
    std::string there;
    std::string error;
    bool whole = false;
    // A file that cannot be read, or not whole, counts as not holding the bytes, so the caller
    // goes on to write it.
    return read_small_file(path_in(overlay.folder, name), LARGEST_PAGE, there, whole, error) &&
           whole && there == bytes;
}

// The page: written when missing; a page a release wrote is replaced by
// this one; a page the streamer edited is kept, and this one written
// beside it as overlay-new.html.
void write_page(Overlay& overlay)
{
    const std::string page(OVERLAY_PAGE);
    const std::string path = path_in(overlay.folder, OVERLAY_PAGE_NAME);
    std::string there;
    std::string error;
    bool whole = false;
    if (!read_small_file(path, LARGEST_PAGE, there, whole, error)) {
        FileState state{};
        bool missing = false;
        // Only a file known to be missing is created. One that is there but could not be read is
        // left alone, and page_there stays false so that the next look tries again.
        if (file_state(path, state, missing, error) || !missing) {
            say_failed(overlay, error);
            return;
        }
        switch (write_new_file(overlay.folder, OVERLAY_PAGE_NAME, ".overlay-overlay.html.tmp",
                               reinterpret_cast<const unsigned char*>(page.data()), page.size(),
                               error)) {
        case WriteResult::written:
        // A page that appeared since the read above is not overwritten; it counts as there until
        // the next update_overlay clears page_there and has it compared.
        case WriteResult::name_taken:
            overlay.page_there = true;
            break;
        case WriteResult::failed:
            say_failed(overlay, error);
            break;
        }
        return;
    }
    if (whole && there == page) {
        overlay.page_there = true;
        return;
    }
    // Only a whole read can be judged, since the size and hash are those of a complete page.
    const bool released = whole && is_released_page(there);
    const char* name = released ? OVERLAY_PAGE_NAME : OVERLAY_NEW_PAGE_NAME;
    // For an edited page, this release's copy may lie beside it from an earlier run; then nothing
    // is written, but the message below is still said once.
    if (!released && file_holds(overlay, name, page)) {
        overlay.page_there = true;
    } else {
        switch (replace_file(overlay.folder, name, std::string(".overlay-") + name + ".tmp", page,
                             error)) {
        case ReplaceResult::written:
            overlay.page_there = true;
            break;
        case ReplaceResult::busy:
            break; // tried again at the next look
        case ReplaceResult::failed:
            say_failed(overlay, error);
            break;
        }
    }
    // Said only once the new page is really there, so the message never points to a file that is
    // still held or failed.
    if (!released && overlay.page_there && !overlay.said_edited) {
        report_error(path + ": edited, so kept; this release's page is " +
                     path_in(overlay.folder, OVERLAY_NEW_PAGE_NAME));
        overlay.said_edited = true;
    }
}

void write_files(Overlay& overlay)
{
    std::string error;
    // Done on every pass, because start_overlay goes on silently when it could not make the
    // folder.
    if (!make_folders(overlay.folder, error)) {
        say_failed(overlay, error);
        return;
    }
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        // is_written is needed beside the comparison: `written` begins as an empty string, so a
        // figure whose text is empty, such as the last match at the start, would look written and
        // its file would never be made.
        if (overlay.is_written[file] && overlay.written[file] == overlay.wanted[file]) {
            continue;
        }
        const std::string name = file_name(file);
        // The temporary name, for example ".overlay-overlay.json.tmp", must keep the form
        // is_overlay_temporary knows, or start_overlay would not clear up after a killed watch.
        switch (replace_file(overlay.folder, name, ".overlay-" + name + ".tmp",
                             overlay.wanted[file], error)) {
        case ReplaceResult::written:
            if (overlay.held[file]) {
                report_error(path_in(overlay.folder, name) + ": written");
                overlay.held[file] = false;
            }
            overlay.written[file] = overlay.wanted[file];
            overlay.is_written[file] = true;
            break;
        case ReplaceResult::busy:
            // said_busy stays set for the whole watch while `held` is cleared by the write. A file
            // held a second time is therefore announced neither as busy nor as written.
            if (!overlay.said_busy[file]) {
                report_error(path_in(overlay.folder, name) + ": " + error +
                             ", written when it is free");
                overlay.said_busy[file] = true;
                overlay.held[file] = true;
            }
            break;
        // `written` is left as it was, so the file still differs and is tried again; the loop goes
        // on to the other files.
        case ReplaceResult::failed:
            say_failed(overlay, error);
            break;
        }
    }
    // The page comes last, after the data file it reads has had its turn.
    if (!overlay.page_there) {
        write_page(overlay);
    }
}

bool is_overlay_temporary(const std::string& name)
{
    // 13 is the length of ".overlay-" (9) and ".tmp" (4) together, so at least one character must
    // lie between them. Testing the size first also keeps size() - 4 from wrapping below zero on a
    // short name.
    return name.size() > 13 && name.compare(0, 9, ".overlay-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Older than this, a temporary file is a killed watch's.
constexpr std::int64_t STALE_SECONDS = 60;

} // namespace

// Size and hash must both match one entry. The hash is taken once, before the table is searched.
bool is_released_page(const std::string& bytes)
{
    const std::uint64_t hash = page_hash(bytes);
    return std::ranges::any_of(RELEASED_PAGES, [&](const ReleasedPage& page) {
        return page.size == bytes.size() && page.hash == hash;
    });
}

namespace {

// The snapshot's ratings offered to each slot's peak, and the character's
// peak as it now stands.
void follow_peaks(OverlayFigures& figures, const RecordFigures& snapshot)
{
    // `k` is the same slot in the peaks, the snapshot and SHOWN_SLOTS. The count passed is this
    // snapshot's place, 0 for the first, so it is raised only after the loop.
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        follow_slot_peak(figures.peaks.slots[k], snapshot.slots[k], figures.snapshots, 0);
    }
    ++figures.snapshots;
    OverlayRecord& record = figures.record;
    // Worked out afresh each time, because the step may have changed the character; a slot that
    // holds no peak leaves it false.
    record.has_peak = false;
    if (record.has_character) {
        for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
            if (SHOWN_SLOTS[k] == record.character_slot && figures.peaks.slots[k].held) {
                record.has_peak = true;
                record.character_peak = figures.peaks.slots[k].rating;
            }
        }
    }
}

} // namespace

OverlayFigures overlay_at_start(const RecordFigures& figures, const Peaks& earlier)
{
    OverlayFigures start{};
    start.record.total = figures.overall;
    // The earlier peaks must be in place before follow_peaks, which updates them; assigned after
    // it, they would wipe out what this snapshot added.
    start.peaks = earlier;
    follow_peaks(start, figures);
    return start;
}

// Only the session's own figures are emptied: totals, character, peaks, streak and last match stay
// on show.
void overlay_new_session(OverlayFigures& figures)
{
    figures.record.session = {};
    figures.record.session_rating_points = {};
    figures.record.session_best_streak = 0;
}

OverlayFigures overlay_after_step(const OverlayFigures& before, const RecordFigures& previous,
                                  const RecordFigures& after, const SnapshotStep& step,
                                  const RecordFigures& session, Language language)
{
    // Starting from a copy carries over whatever the step does not touch, such as the last match
    // and the character.
    OverlayFigures next = before;
    next.record.total = after.overall;
    next.record.session = session.overall;
    const StepCharacter played = step_character(step);
    // When the step does not tell the character, the one before stays, with the rating it had.
    // `slot` is what follow_peaks looks for in SHOWN_SLOTS, while `shown` is an index into the
    // snapshot's slots.
    if (played.known) {
        next.record.has_character = true;
        next.record.character_slot = played.slot;
        next.record.character_rating = after.slots[played.shown].rating;
    }
    // Must follow the lines above: the character's peak is picked by the character_slot they set.
    follow_peaks(next, after);
    // Other bytes with the same figures leave the last match as it was.
    if (step.kind == StepKind::restart || any_change(step.change)) {
        char text[EVENING_TEXT_SIZE];
        next.last_match.assign(text,
                               write_step_line(previous, after, step, language, text, sizeof text));
    }
    return next;
}

void start_overlay(Overlay& overlay, const std::string& folder, Language language)
{
    // Set before anything can fail, so that a later update_overlay can still write there.
    overlay.folder = folder;
    overlay.language = language;
    std::string error;
    std::vector<std::string> names;
    if (!make_folders(folder, error) || !list_files(folder, names, error)) {
        return;
    }
    const std::int64_t now = current_time_seconds();
    for (const std::string& name : names) {
        if (!is_overlay_temporary(name)) {
            continue;
        }
        const std::string path = path_in(folder, name);
        FileState state{};
        bool missing = false;
        // With `now` at 1000, a file of time 940 is kept and one of 939 removed. A file whose time
        // lies ahead of the clock is kept as well.
        if (file_state(path, state, missing, error) &&
            state.modified_seconds < now - STALE_SECONDS) {
            remove_file(path, error);
        }
    }
}

bool overlay_there(const Overlay& overlay)
{
    FileState state{};
    bool missing = false;
    std::string error;
    // Only a file known to be missing gives false. Any other failure counts as there, so run_watch
    // does not put the default figures over an overlay it could not look at.
    return file_state(path_in(overlay.folder, file_name(JSON_FILE)), state, missing, error) ||
           !missing;
}

void update_overlay(Overlay& overlay, const OverlayFigures& figures)
{
    // Every text is made before the first file is written, and `wanted` keeps them, so a retry
    // needs no figures.
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        overlay.wanted[file] = file_text(file, figures, overlay.language);
    }
    overlay.updated = true;
    overlay.page_there = false; // written again if it went
    write_files(overlay);
}

void retry_overlay(Overlay& overlay)
{
    // Before the first update every `wanted` text is empty and no file is marked written; a retry
    // then would fill the folder with empty files.
    if (!overlay.updated) {
        return;
    }
    if (!overlay.page_there) {
        write_files(overlay);
        return;
    }
    // One file that differs is enough, since write_files goes through them all itself. When none
    // does, a look costs only these comparisons and does not touch the disk.
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        if (!overlay.is_written[file] || overlay.written[file] != overlay.wanted[file]) {
            write_files(overlay);
            return;
        }
    }
}
