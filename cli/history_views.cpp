/*
 * Lays out an ordered history as aligned text rows or as a JSON document handed out in pieces, and
 * describes the copies that were passed over. The text side is driven by one column list, which
 * the header reads for labels and each row reads for widths. The JSON side adds members around the
 * core figures of each snapshot. Its caller has to join the pieces in order, from the start to the
 * end that closes the document, and tell them truthfully which entry is first and whether a list
 * had any.
 */
#include "cli/history_views.h"

#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/views.h"
#include "report/check_line.h"
#include "report/record_words.h"
#include "report/roster.h"
#include "report/skip_line.h"

namespace {

// The tool's own labels of the text's columns.
constexpr char TIME_LABEL[] = "Time";
constexpr char CHANGE_LABEL[] = "Change";

std::string name_of(std::size_t slot, bool cp932)
{
    // The name is picked in the wanted encoding here, so the finished row is not converted again.
    // The slot indexes ROSTER without a check and must be within it.
    return cp932 ? ROSTER[slot].name : ROSTER[slot].utf8_name;
}

// The text's columns: the time, then the figures right-aligned under their
// names (a wider figure widens its row only).
struct Column {
    std::string label;
    std::size_t width;
};

std::vector<Column> columns()
{
    // The time column is set wider than its label to hold a date and time of up to 16 characters;
    // the other columns are exactly as wide as their labels.
    std::vector<Column> out = {{TIME_LABEL, 16}};
    for (const RecordWord figure : {RecordWord::battles, RecordWord::wins, RecordWord::losses,
                                    RecordWord::draws, RecordWord::disconnects}) {
        out.push_back({english(figure), english(figure).size()});
    }
    // sizeof counts the terminating zero of the array, hence the minus one.
    out.push_back({WIN_RATE_LABEL, sizeof WIN_RATE_LABEL - 1});
    out.push_back({english(RecordWord::average), english(RecordWord::average).size()});
    return out;
}

std::string right_aligned(const std::string& text, std::size_t width)
{
    // Text that is too long is returned whole, never cut; the row makes up for the excess in later
    // columns.
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// "Battles +7, Wins +4, Average rating +9; Characters played: NAME +6, ..."
std::string change_text(const SnapshotStep& step, bool cp932)
{
    if (step.kind == StepKind::first) {
        return "";
    }
    if (step.kind == StepKind::restart) {
        return english(RecordWord::restart);
    }
    const RecordCounts& overall = step.change.overall;
    std::string out =
        english(RecordWord::battles) + " " + signed_change(to_wide_integer(overall.battles)) +
        english(RecordWord::separator) + english(RecordWord::wins) + " " +
        signed_change(to_wide_integer(overall.wins)) + english(RecordWord::separator) +
        english(RecordWord::average) + " " + signed_change(overall.rating);
    // The first slot opens the list and the later ones only add a separator: two slots give ";
    // Characters played: NAME +6, NAME +2". With no slot played, the heading is left out too.
    for (std::size_t i = 0; i < step.played_count; ++i) {
        out +=
            (i == 0 ? "; " + english(RecordWord::played) + ": " : english(RecordWord::separator)) +
            name_of(step.played[i].slot, cp932) + " " + signed_change(step.played[i].rating_change);
    }
    return out;
}

std::string played_json(const SnapshotStep& step)
{
    std::string out = "[";
    for (std::size_t i = 0; i < step.played_count; ++i) {
        const PlayedSlot& played = step.played[i];
        // The std::string in the middle is needed because the conditional gives a plain character
        // pointer, and two of those cannot be added.
        out += (i == 0 ? "{" : ", {") + std::string("\"slot\": ") +
               full_digits(static_cast<std::int64_t>(played.slot)) +
               ", \"name\": " + json_string(ROSTER[played.slot].utf8_name) +
               ", \"rating_change\": " + full_digits(played.rating_change) + "}";
    }
    return out + "]";
}

std::string file_name(const History& history, std::size_t index)
{
    const SnapshotName name = snapshot_name(history, index);
    return {reinterpret_cast<const char*>(name.bytes), name.length};
}

} // namespace

SkippedCopy unreadable_copy(const std::string& name, const std::string& system_reason)
{
    return {name, "unreadable", system_reason};
}

SkippedCopy refused_copy(const std::string& name, const SnapshotOffered& offered)
{
    // The check holds a reason worth showing only when the copy was invalid; other outcomes get
    // the words for a time out of range.
    const std::string message = offered.outcome == SnapshotOutcome::invalid
                                    ? check_reason_text(offered.check.reason, Language::english)
                                    : english(RecordWord::time_out_of_range);
    return {name, skip_reason_code(offered), message};
}

std::string history_text_header(const char* line_end)
{
    std::string out;
    for (const Column& column : columns()) {
        // Only the first column is padded, with 12 spaces after "Time" to reach 16. An empty `out`
        // marks that column, which works because its label is not empty.
        out += out.empty() ? column.label + std::string(column.width - column.label.size(), ' ')
                           : "  " + column.label;
    }
    return out + "  " + CHANGE_LABEL + line_end;
}

std::string history_text_row(const History& history, std::size_t index, const char* line_end,
                             bool cp932)
{
    const RecordFigures figures = snapshot_figures(history, index);
    const RecordCounts& overall = figures.overall;
    // These stand in the order of columns(), one cell per column. The loop below runs to the
    // number of columns, so a column added there without a cell here would read past the end of
    // this array.
    const std::string cells[] = {
        local_minute(history.entries[index].time),
        full_digits(overall.battles),
        full_digits(overall.wins),
        full_digits(overall.losses),
        full_digits(overall.draws),
        full_digits(overall.disconnects),
        win_rate_text(overall),
        full_digits(overall.rating),
    };
    const std::vector<Column> layout = columns();
    std::string out = cells[0];
    // A wider cell (a five-digit year, an offset) takes the room the next
    // ones leave, so the row's columns still end where the header's do.
    std::size_t over = out.size() > layout[0].width ? out.size() - layout[0].width : 0;
    for (std::size_t i = 1; i < layout.size(); ++i) {
        const std::size_t width = layout[i].width;
        // A time of 17 characters leaves `over` at 1. Under "Battles", 7 wide, the figure 123 is
        // then padded to 6, and 1 + 6 is no more than 7, so `over` is 0 again. The comparison
        // keeps the unsigned difference from wrapping when `over` exceeds the width.
        const std::string cell = right_aligned(cells[i], width > over ? width - over : 0);
        out += "  " + cell;
        over = over + cell.size() > width ? over + cell.size() - width : 0;
    }
    const std::string change = change_text(snapshot_step(history, index), cp932);
    return out + (change.empty() ? "" : "  " + change) + line_end;
}

std::string history_json_start()
{
    return "{\n  \"snapshots\": [";
}

std::string history_json_snapshot(const History& history, std::size_t index)
{
    const RatingCheck valid{RatingCheckReason::valid, 0, 0};
    const SnapshotStep step = snapshot_step(history, index);
    std::string object = figures_json(valid, snapshot_figures(history, index));
    // Each call puts its member in front, so the file is added before the time for the object to
    // begin with "time", then "file".
    object = with_first_member(object, "file", json_string(file_name(history, index)));
    object = with_first_member(object, "time", json_string(utc_text(history.entries[index].time)));
    // Null stands for both a first snapshot and a restart, which the next member separates.
    object = with_last_member(object, "change",
                              step.kind == StepKind::change ? changes_json(step.change) : "null");
    object = with_last_member(object, "restart", step.kind == StepKind::restart ? "true" : "false");
    object = with_last_member(object, "played", played_json(step));
    // The object is put on one line so that each snapshot takes a single line of the document.
    return (index == 0 ? "\n    " : ",\n    ") + one_line(object);
}

std::string history_json_between(bool any_snapshot)
{
    // A list without entries closes at once as [], while a filled one has its bracket on a new
    // line under the entries.
    return std::string(any_snapshot ? "\n  ]" : "]") + ",\n  \"skipped\": [";
}

std::string history_json_skipped(const SkippedCopy& skipped, bool first)
{
    return (first ? "\n    " : ",\n    ") + std::string("{\"file\": ") + json_string(skipped.name) +
           ", \"reason\": " + json_string(skipped.reason) +
           ", \"message\": " + json_string(skipped.message) + "}";
}

std::string history_json_end(bool any_skipped)
{
    // Closes the skipped list and then the whole document, so it comes last and once.
    return std::string(any_skipped ? "\n  ]" : "]") + "\n}\n";
}
