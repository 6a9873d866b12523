/*
 * Builds the check line, the text of changes and the JSON values from a check and a record's
 * figures, and leaves the printing to its callers. The JSON builders collect members in a vector
 * in the order they are to appear, then wrap them in an object. check_json and figures_json share
 * check_members; figures_json and changes_json share add_figures, whose last argument tells
 * changes from standing figures. Slots are walked by their index in SHOWN_SLOTS, and the same
 * index picks their counts in RecordFigures.
 */
#include "cli/record/record_views.h"

#include <vector>

#include "cli/record/figure_strings.h"
#include "cli/system/system.h"
#include "report/check_line.h"
#include "report/figure_text.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"
#include "report/shown_figures.h"

namespace {

// The JSON names of the figures, by ShownFigure, of the whole record and
// of a shown slot.
struct JsonNames {
    const char* whole_record;
    const char* slot;
};

// add_figures indexes this table by the value of ShownFigure, so the rows must keep that enum's
// order; a swapped pair would still compile and put names on the wrong figures.
constexpr JsonNames JSON_NAMES[SHOWN_FIGURE_COUNT] = {
    {"total_battles", "battles"},         {"total_wins", "wins"},
    {"total_losses", "losses"},           {"total_draws", "draws"},
    {"total_disconnects", "disconnects"}, {"win_rate", "win_rate"},
    {"average_rating", "rating"},
};

// json_written takes text that is already JSON: digits go in bare, while strings pass through
// json_string first.
JsonValue number(std::int64_t value)
{
    return json_written(std::to_string(value));
}

JsonValue boolean(bool value)
{
    return json_written(value ? "true" : "false");
}

std::vector<JsonMember> check_members(const RatingCheck& check)
{
    std::vector<JsonMember> members = {
        {"valid", boolean(check.reason == RatingCheckReason::valid)},
        {"reason", json_written(json_string(check_reason_code(check.reason)))},
        {"message", json_written(json_string(check_reason_text(check.reason, Language::english)))},
    };
    // A valid file has no `found` or `expected` member at all, so a reader of the JSON has to look
    // at `valid` or `reason` before asking for them.
    if (check.reason != RatingCheckReason::valid) {
        members.push_back({"found", number(check.found)});
        members.push_back({"expected", number(check.expected)});
    }
    return members;
}

// A rate as the report shows it, with the exact fraction it comes from.
JsonValue rate_json(Rate rate, std::int64_t numerator, std::int64_t total_battles)
{
    // The percentage goes out unquoted, so write_rate's text has to be a bare number such as
    // 57.94, without a percent sign.
    char shown[NUMBER_TEXT_SIZE];
    write_rate(rate, numerator, total_battles, shown);
    return json_object({{"percent", json_written(shown)},
                        {"numerator", number(numerator)},
                        {"total_battles", number(total_battles)}});
}

// The figures `view` shows of `counts` (as changes when `changes`), by
// their JSON names, each in full digits; the win rate as its rate; the
// whole record's rating, the average, again as a string for readers whose
// numbers are doubles.
void add_figures(std::vector<JsonMember>& members, const RecordCounts& counts, CountsOf of,
                 RecordView view, bool changes)
{
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        const auto figure = static_cast<ShownFigure>(i);
        // A figure the view does not show gets no member, rather than a null or a zero. A shown
        // figure is written even when it is zero.
        if (!(changes ? shows_change(view, of, figure) : shows_figure(view, of, figure))) {
            continue;
        }
        const char* name =
            of == CountsOf::whole_record ? JSON_NAMES[i].whole_record : JSON_NAMES[i].slot;
        CountField field{};
        // False means that the figure has no field of its own in RecordCounts and must be
        // computed. The win rate is the one such figure handled, so another computed figure would
        // need its own branch here or it would be written as a win rate.
        if (!figure_field(figure, field)) {
            members.push_back({name, rate_json(Rate::win_rate, counts.wins, counts.battles)});
            continue;
        }
        const std::string value = full_digits(count_field(counts, field));
        members.push_back({name, json_written(value)});
        // A double holds whole numbers exactly only up to 2^53: 9007199254740993 would be read as
        // 9007199254740992. The string keeps every digit.
        if (of == CountsOf::whole_record && field == CountField::rating) {
            members.push_back({"average_rating_text", json_written(json_string(value))});
        }
    }
}

// A shown slot's number and name, then its figures.
std::vector<JsonMember> slot_members(std::size_t index)
{
    // `index` is the position among the shown slots; the JSON carries the roster's slot number
    // instead, which also finds the name.
    const std::size_t slot = SHOWN_SLOTS[index];
    return {{"slot", number(static_cast<std::int64_t>(slot))},
            {"name", json_written(json_string(utf8_name(slot)))}};
}

} // namespace

std::string check_line(const RatingCheck& check)
{
    char line[CHECK_LINE_SIZE];
    write_check_line(check, Language::english, line, sizeof line);
    // The valid line stands alone; the other reasons get their code in front, so that scripts can
    // match it without parsing the words.
    if (check.reason == RatingCheckReason::valid) {
        return line;
    }
    return std::string(check_reason_code(check.reason)) + ": " + line;
}

std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932)
{
    // Returned without conversion even when `cp932` is set: plain English words are ASCII, which
    // has the same bytes in code page 932.
    if (!any_change(change)) {
        return english(RecordWord::no_change) + line_end;
    }
    std::string text =
        english(RecordWord::overall) + ": " +
        change_list(change.overall, CountsOf::whole_record, RecordView::whole_record) + line_end;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        if (!counts_are_zero(change.slots[i])) {
            text += utf8_name(SHOWN_SLOTS[i]) + std::string(": ") +
                    change_list(change.slots[i], CountsOf::slot, RecordView::whole_record) +
                    line_end;
        }
    }
    // The names are UTF-8, so the whole text is put together in UTF-8 and converted once at the
    // end.
    return cp932 ? cp932_from_utf8(text) : text;
}

JsonValue check_json(const RatingCheck& check)
{
    return json_object(check_members(check), true);
}

// An invalid file still gets a full object, with the figures of the image shown in its place, so
// `valid` is what tells a reader whether they are the file's own.
JsonValue figures_json(const RatingCheck& check, const RecordFigures& figures)
{
    const RecordCounts& overall = figures.overall;
    std::vector<JsonMember> members = check_members(check);
    add_figures(members, overall, CountsOf::whole_record, RecordView::whole_record, false);
    std::vector<JsonValue> slots;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& slot = figures.slots[i];
        std::vector<JsonMember> slot_json = slot_members(i);
        add_figures(slot_json, slot, CountsOf::slot, RecordView::whole_record, false);
        // The slot's part of all battles: 30 of 120 gives numerator 30 and total_battles 120, a
        // quarter.
        slot_json.push_back({"share", rate_json(Rate::share, slot.battles, overall.battles)});
        slots.push_back(json_object(std::move(slot_json)));
    }
    members.push_back({"slots", json_array(std::move(slots), true)});
    return json_object(std::move(members), true);
}

JsonValue changes_json(const RecordFigures& change)
{
    std::vector<JsonMember> members = {{"changed", boolean(any_change(change))}};
    add_figures(members, change.overall, CountsOf::whole_record, RecordView::whole_record, true);
    std::vector<JsonValue> slots;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        // Unchanged slots are left out, so a reader must match entries by `slot` and not by
        // position. With no slot changed, the array is still there, empty.
        if (!counts_are_zero(change.slots[i])) {
            std::vector<JsonMember> slot_json = slot_members(i);
            add_figures(slot_json, change.slots[i], CountsOf::slot, RecordView::whole_record, true);
            slots.push_back(json_object(std::move(slot_json)));
        }
    }
    members.push_back({"slots", json_array(std::move(slots), true)});
    return json_object(std::move(members), true);
}
