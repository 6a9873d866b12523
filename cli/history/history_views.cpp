/*
 * Turns the entries of an ordered history into text rows and into pieces of a JSON document,
 * returning strings and writing nothing itself. The text header and the rows take their columns
 * from the same list, so they line up. A row in either format is built from the entry's figures
 * and its step from the entry before. The JSON pieces make a document only when joined in order:
 * start, snapshots from index 0, the part between, skipped copies, their end, and then the evening
 * members that close it.
 */
#include "cli/history/history_views.h"

#include <vector>

#include "cli/json.h"
#include "cli/record/figure_strings.h"
#include "cli/record/record_views.h"
#include "cli/system/system.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"
#include "report/shown_figures.h"

namespace {

// The figures of the text's columns, after the time: those a history row
// shows, in their order, right-aligned under their names (a wider figure
// widens its row only).
std::vector<ShownFigure> column_figures()
{
    std::vector<ShownFigure> out;
    // Walks the enumeration by number, so the columns stand in the order of its values. The header
    // and the rows both call this and cannot disagree on which figures are shown.
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        const auto figure = static_cast<ShownFigure>(i);
        if (shows_figure(RecordView::history_row, CountsOf::whole_record, figure)) {
            out.push_back(figure);
        }
    }
    return out;
}

std::string label(ShownFigure figure)
{
    return english(figure_word(figure, CountsOf::whole_record));
}

// "Battles +7, Wins +4, Average rating +9; Characters played: NAME 1500 →
// 1506, ..." (the core's characters played).
std::string change_text(const History& history, std::size_t index, const SnapshotStep& step)
{
    // The empty text makes history_text_row leave out the gap before the change as well, so such a
    // row does not end in spaces.
    if (step.kind == StepKind::first) {
        return "";
    }
    if (step.kind == StepKind::restart) {
        return english(RecordWord::restart);
    }
    std::string out =
        change_list(step.change.overall, CountsOf::whole_record, RecordView::history_row);
    if (step.played_count > 0) {
        // The ratings before come from the previous entry. At index 0 the subtraction would wrap,
        // so this relies on the first entry having returned above as StepKind::first.
        out += "; " + english(RecordWord::played) + ": " +
               played_ratings(snapshot_figures(history, index - 1),
                              snapshot_figures(history, index), step, Language::english);
    }
    return out;
}

JsonValue played_json(const SnapshotStep& step)
{
    std::vector<JsonValue> items;
    for (std::size_t i = 0; i < step.played_count; ++i) {
        const PlayedSlot& played = step.played[i];
        items.push_back(json_object({
            {"slot", json_written(full_digits(static_cast<std::int64_t>(played.slot)))},
            {"name", json_written(json_string(utf8_name(played.slot)))},
            {"rating_change", json_written(full_digits(played.rating_change))},
        }));
    }
    return json_array(std::move(items));
}

std::string file_name(const History& history, std::size_t index)
{
    // The name is bytes with a length, so the string is built from both and not up to a
    // terminator. Bytes that are not UTF-8 pass through here; json_string replaces them.
    const SnapshotName name = snapshot_name(history, index);
    return {reinterpret_cast<const char*>(name.bytes), name.length};
}

} // namespace

std::string history_text_header(const char* line_end)
{
    const std::string time = english(RecordWord::time);
    // Compared before subtracting, since the sizes are unsigned and a label longer than the column
    // would otherwise ask for a huge padding.
    std::string out =
        time + std::string(MINUTE_WIDTH > time.size() ? MINUTE_WIDTH - time.size() : 0, ' ');
    for (const ShownFigure figure : column_figures()) {
        out += "  " + label(figure);
    }
    return out + "  " + english(RecordWord::change) + line_end;
}

std::string history_text_row(const History& history, std::size_t index, const char* line_end,
                             bool cp932)
{
    const RecordFigures figures = snapshot_figures(history, index);
    std::string out = local_minute(history.entries[index].time);
    // A wider cell (a five-digit year, an offset) takes the room the next
    // ones leave, so the row's columns still end where the header's do.
    std::size_t over = out.size() > MINUTE_WIDTH ? out.size() - MINUTE_WIDTH : 0;
    for (const ShownFigure figure : column_figures()) {
        char text[NUMBER_TEXT_SIZE];
        write_figure(figures.overall, figure, text);
        const std::size_t width = label(figure).size();
        // A cell gives up as much padding as the row is already too wide. With `over` 2 under a
        // label of 7, the figure 123 is padded to 5 and `over` returns to 0; a six-digit figure
        // stays whole and leaves `over` at 1 for the next column.
        const std::string cell = right_aligned(text, width > over ? width - over : 0);
        out += "  " + cell;
        over = over + cell.size() > width ? over + cell.size() - width : 0;
    }
    const std::string change = change_text(history, index, snapshot_step(history, index));
    out += (change.empty() ? "" : "  " + change) + line_end;
    // Converted only when the row is complete, so the widths above are counted on the UTF-8 text.
    return cp932 ? cp932_from_utf8(out) : out;
}

std::string history_json_start()
{
    return "{\n  \"snapshots\": [";
}

std::string history_json_snapshot(const History& history, std::size_t index)
{
    const RatingCheck valid{RatingCheckReason::valid, 0, 0};
    const SnapshotStep step = snapshot_step(history, index);
    const JsonValue figures = figures_json(valid, snapshot_figures(history, index));
    std::vector<JsonMember> members = {
        {"time", json_written(json_string(utc_text(history.entries[index].time)))},
        {"file", json_written(json_string(file_name(history, index)))},
    };
    // The figures become members of this same object, not a nested one, between the file and the
    // change.
    members.insert(members.end(), figures.members.begin(), figures.members.end());
    // Both a first snapshot and a restart give null here; the "restart" member tells them apart.
    members.push_back({"change", step.kind == StepKind::change ? changes_json(step.change)
                                                               : json_written("null")});
    members.push_back({"restart", json_written(step.kind == StepKind::restart ? "true" : "false")});
    members.push_back({"played", played_json(step)});
    // The comma goes before an entry, not after it, so the last one needs no special case. Index 0
    // has to be the first one written.
    return (index == 0 ? "\n    " : ",\n    ") +
           json_text(json_object(std::move(members)), JsonLayout::one_line);
}

std::string history_json_between(bool any_snapshot)
{
    return std::string(any_snapshot ? "\n  ]" : "]") + ",\n  \"skipped\": [";
}

std::string history_json_skipped(const SkippedCopy& skipped, bool first)
{
    const JsonValue copy = json_object({
        {"file", json_written(json_string(skipped.file))},
        {"reason", json_written(json_string(skipped.reason))},
        {"message", json_written(json_string(skipped.message))},
    });
    return (first ? "\n    " : ",\n    ") + json_text(copy, JsonLayout::one_line);
}

std::string history_json_skipped_end(bool any_skipped)
{
    return any_skipped ? "\n  ]" : "]";
}
