/*
 * Builds the check line, the list of changes and the JSON forms as strings; printing them is left
 * to the caller. The JSON is put together by hand: small helpers make the fields without their
 * braces, and the public functions join them and add the braces, commas and indentation. The whole
 * record and the slots are walked in CountField order, with holds_field deciding which fields a
 * slot's counts have. Slot names are looked up in ROSTER through SHOWN_SLOTS, so position i in the
 * slots array and the slot number written out are two different things.
 */
#include "cli/views.h"

#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/system.h"
#include "report/check_line.h"
#include "report/figure_text.h"
#include "report/record_words.h"

namespace {

// The JSON names of the record's fields, in CountField order, of the whole
// record and of a shown slot (a slot's disconnections are never written:
// it holds none).
struct JsonNames {
    const char* whole_record;
    const char* slot;
};

// Indexed by the CountField value, so a new or moved field needs its row at the same place. A row
// left out would compile and hold null pointers.
constexpr JsonNames JSON_NAMES[COUNT_FIELD_COUNT] = {
    {"total_battles", "battles"},         {"total_wins", "wins"},
    {"total_losses", "losses"},           {"total_draws", "draws"},
    {"total_disconnects", "disconnects"}, {"average_rating", "rating"},
};

// The separator goes only between items: one item comes back as it is, and no items give an empty
// string.
std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i == 0 ? "" : separator) + items[i];
    }
    return out;
}

// "Battles +3, Wins +2, ...": each field the counts hold, by its name, with
// its change.
std::string named_changes(const RecordCounts& change, CountsOf of)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        const auto which = static_cast<CountField>(i);
        if (holds_field(of, which)) {
            items.push_back(english(count_field_word(which, of)) + " " +
                            signed_change(count_field(change, which)));
        }
    }
    return joined(items, english(RecordWord::separator));
}

// Neither part is escaped or quoted here, so the value must already be JSON: text goes through
// json_string first.
std::string field(const char* name, const std::string& json_value)
{
    return std::string("\"") + name + "\": " + json_value;
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// Comes without braces and joins its fields with the same comma and indentation as figures_json,
// which puts more fields after it.
std::string check_fields(const RatingCheck& check)
{
    std::string out = field("valid", check.reason == RatingCheckReason::valid ? "true" : "false");
    out += ",\n  " + field("reason", json_string(check_reason_code(check.reason)));
    out +=
        ",\n  " + field("message", json_string(check_reason_text(check.reason, Language::english)));
    // The two figures describe a mismatch, so a valid record has neither of them and readers must
    // not count on the names being there.
    if (check.reason != RatingCheckReason::valid) {
        out += ",\n  " + field("found", number(check.found));
        out += ",\n  " + field("expected", number(check.expected));
    }
    return out;
}

// A rate as the report shows it, with the exact fraction it comes from.
std::string rate_json(Rate rate, std::int64_t numerator, std::int64_t total_battles)
{
    char shown[NUMBER_TEXT_SIZE];
    write_rate(rate, numerator, total_battles, shown);
    return "{" + field("percent", shown) + ", " + field("numerator", number(numerator)) + ", " +
           field("total_battles", number(total_battles)) + "}";
}

// The whole record's fields in their order, each in full digits; its
// rating, the average, as a number and again as a string for readers whose
// numbers are doubles, after `before_average` (the figures' win rate).
std::vector<std::string> overall_fields(const RecordCounts& overall,
                                        const std::vector<std::string>& before_average)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        const auto which = static_cast<CountField>(i);
        // The same digits serve as the number and, for the rating, as the string.
        const std::string value = full_digits(count_field(overall, which));
        if (which == CountField::rating) {
            // Puts the caller's fields right before the rating; changes_json passes none.
            items.insert(items.end(), before_average.begin(), before_average.end());
            items.push_back(field(JSON_NAMES[i].whole_record, value));
            items.push_back(field("average_rating_text", json_string(value)));
        } else {
            items.push_back(field(JSON_NAMES[i].whole_record, value));
        }
    }
    return items;
}

// A shown slot's number, name and the fields it holds; `share` follows.
std::string slot_fields(std::size_t index, const RecordCounts& counts)
{
    // The index counts the shown slots, while the number written is the slot's place in ROSTER,
    // whose names are in code page 932.
    const std::size_t slot = SHOWN_SLOTS[index];
    std::vector<std::string> items = {
        field("slot", number(static_cast<std::int64_t>(slot))),
        field("name", json_string(utf8_from_cp932(ROSTER[slot].name))),
    };
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        const auto which = static_cast<CountField>(i);
        if (holds_field(CountsOf::slot, which)) {
            items.push_back(field(JSON_NAMES[i].slot, full_digits(count_field(counts, which))));
        }
    }
    return joined(items, ", ");
}

// "slots": one object a line.
std::string slot_list(const std::vector<std::string>& slots)
{
    std::string out = "\"slots\": [";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Adds the braces that slot_fields leaves out, which lets figures_json put the share in
        // first. Without slots the result is "slots": [] on one line.
        out += (i == 0 ? "\n    {" : ",\n    {") + slots[i] + "}";
    }
    return out + (slots.empty() ? "]" : "\n  ]");
}

} // namespace

std::string check_line(const RatingCheck& check)
{
    char line[CHECK_LINE_SIZE];
    write_check_line(check, Language::english, line, sizeof line);
    if (check.reason == RatingCheckReason::valid) {
        return line;
    }
    // The code goes in front only for a failure; a valid record gives the bare words.
    return std::string(check_reason_code(check.reason)) + ": " + line;
}

std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932)
{
    if (!any_change(change)) {
        return english(RecordWord::no_change) + line_end;
    }
    // The overall line comes first, whatever changed; slots whose counts are all zero are skipped
    // below.
    std::string text = english(RecordWord::overall) + ": " +
                       named_changes(change.overall, CountsOf::whole_record) + line_end;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        if (counts_are_zero(change.slots[i])) {
            continue;
        }
        const char* name = ROSTER[SHOWN_SLOTS[i]].name;
        // Only the names differ between the two encodings. The same flag has to go to print with
        // this text, or a console would decode the names by the wrong code page.
        text += (cp932 ? std::string(name) : utf8_from_cp932(name)) + ": " +
                named_changes(change.slots[i], CountsOf::slot) + line_end;
    }
    return text;
}

std::string check_json(const RatingCheck& check)
{
    return "{\n  " + check_fields(check) + "\n}\n";
}

std::string figures_json(const RatingCheck& check, const RecordFigures& figures)
{
    const RecordCounts& overall = figures.overall;
    const std::string win_rate =
        field("win_rate", rate_json(Rate::win_rate, overall.wins, overall.battles));
    // The check's fields go in as a single item, already joined.
    std::vector<std::string> items = {check_fields(check)};
    const std::vector<std::string> totals = overall_fields(overall, {win_rate});
    items.insert(items.end(), totals.begin(), totals.end());
    std::vector<std::string> slots;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& slot = figures.slots[i];
        slots.push_back(slot_fields(i, slot) + ", " +
                        field("share", rate_json(Rate::share, slot.battles, overall.battles)));
    }
    items.push_back(slot_list(slots));
    return "{\n  " + joined(items, ",\n  ") + "\n}\n";
}

// The whole record's changes are written even when they are zero, but only slots that changed are
// listed, so a reader must find a slot by its number and not by its position.
std::string changes_json(const RecordFigures& change)
{
    std::vector<std::string> items = {field("changed", any_change(change) ? "true" : "false")};
    const std::vector<std::string> totals = overall_fields(change.overall, {});
    items.insert(items.end(), totals.begin(), totals.end());
    std::vector<std::string> slots;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        if (!counts_are_zero(change.slots[i])) {
            slots.push_back(slot_fields(i, change.slots[i]));
        }
    }
    items.push_back(slot_list(slots));
    return "{\n  " + joined(items, ",\n  ") + "\n}\n";
}
