#include "cli/views.h"

#include <initializer_list>
#include <vector>

#include "cli/system.h"
#include "report/check_line.h"
#include "report/record_words.h"

namespace {

// The tool speaks English.
std::string word(RecordWord name)
{
    return record_word(name, Language::english);
}

std::string signed_change(std::int64_t change)
{
    return (change > 0 ? "+" : "") + std::to_string(change);
}

std::string signed_change(const char* digits)
{
    return (digits[0] != '-' && digits[0] != '0' ? "+" : "") + std::string(digits);
}

struct NamedChange {
    RecordWord name;
    std::string change;
};

// "Battles +3, Wins +2, ...": each figure's name and its change.
std::string named_changes(std::initializer_list<NamedChange> list)
{
    std::string out;
    for (const NamedChange& item : list) {
        out +=
            (out.empty() ? "" : word(RecordWord::separator)) + word(item.name) + " " + item.change;
    }
    return out;
}

// A JSON string of UTF-8 text.
std::string quoted(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string field(const char* name, const std::string& json_value)
{
    return std::string("\"") + name + "\": " + json_value;
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

std::string check_fields(const RatingCheck& check)
{
    std::string out = field("valid", check.reason == RatingCheckReason::valid ? "true" : "false");
    out += ",\n  " + field("reason", quoted(check_reason_code(check.reason)));
    out += ",\n  " + field("message", quoted(check_reason_text(check.reason, Language::english)));
    if (check.reason != RatingCheckReason::valid) {
        out += ",\n  " + field("found", number(check.found));
        out += ",\n  " + field("expected", number(check.expected));
    }
    return out;
}

std::string rate_json(const RateFigures& rate)
{
    return "{" + field("percent", rate.shown) + ", " + field("numerator", number(rate.numerator)) +
           ", " + field("total_battles", number(rate.total_battles)) + "}";
}

struct NamedNumber {
    const char* name;
    std::int64_t value;
};

std::string numbers(std::initializer_list<NamedNumber> list, const char* separator)
{
    std::string out;
    for (const NamedNumber& item : list) {
        out += (out.empty() ? "" : separator) + field(item.name, number(item.value));
    }
    return out;
}

// The overall counts of the figures or of their changes.
template <typename Totals> std::string total_fields(const Totals& totals)
{
    return numbers({{"total_battles", totals.total_battles},
                    {"total_wins", totals.total_wins},
                    {"total_losses", totals.total_losses},
                    {"total_draws", totals.total_draws},
                    {"total_disconnects", totals.total_disconnects}},
                   ",\n  ");
}

// A slot's counts and rating, or their changes.
template <typename Slot> std::string count_fields(const Slot& slot)
{
    return numbers({{"battles", slot.battles},
                    {"wins", slot.wins},
                    {"losses", slot.losses},
                    {"draws", slot.draws},
                    {"rating", slot.rating}},
                   ", ");
}

// The average in full digits, as a number and again as a string for readers
// whose numbers are doubles.
std::string average_fields(const char* digits)
{
    return field("average_rating", digits) + ",\n  " + field("average_rating_text", quoted(digits));
}

std::string slot_fields(std::size_t slot, const char* cp932_name)
{
    return field("slot", number(static_cast<std::int64_t>(slot))) + ", " +
           field("name", quoted(utf8_from_cp932(cp932_name)));
}

// "slots": one object a line.
std::string slot_list(const std::vector<std::string>& slots)
{
    std::string out = "\"slots\": [";
    for (std::size_t i = 0; i < slots.size(); ++i) {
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
    return std::string(check_reason_code(check.reason)) + ": " + line;
}

std::string changes_text(const RatingChanges& changes, const char* line_end, bool cp932)
{
    if (!any_change(changes)) {
        return word(RecordWord::no_change) + line_end;
    }
    std::string text =
        word(RecordWord::overall) + ": " +
        named_changes({{RecordWord::battles, signed_change(changes.total_battles)},
                       {RecordWord::wins, signed_change(changes.total_wins)},
                       {RecordWord::losses, signed_change(changes.total_losses)},
                       {RecordWord::draws, signed_change(changes.total_draws)},
                       {RecordWord::disconnects, signed_change(changes.total_disconnects)},
                       {RecordWord::average, signed_change(changes.average_digits)}}) +
        line_end;
    for (std::size_t i = 0; i < changes.slot_count; ++i) {
        const SlotChange& slot = changes.slots[i];
        text += (cp932 ? std::string(slot.name) : utf8_from_cp932(slot.name)) + ": " +
                named_changes({{RecordWord::battles, signed_change(slot.battles)},
                               {RecordWord::wins, signed_change(slot.wins)},
                               {RecordWord::losses, signed_change(slot.losses)},
                               {RecordWord::draws, signed_change(slot.draws)},
                               {RecordWord::rating, signed_change(slot.rating)}}) +
                line_end;
    }
    return text;
}

std::string check_json(const RatingCheck& check)
{
    return "{\n  " + check_fields(check) + "\n}\n";
}

std::string figures_json(const RatingCheck& check, const RatingFigures& figures)
{
    std::string out = "{\n  " + check_fields(check) + ",\n  ";
    out += total_fields(figures);
    out += ",\n  " + field("win_rate", rate_json(figures.win_rate));
    out += ",\n  " + average_fields(figures.average_digits);
    std::vector<std::string> slots;
    for (const SlotFigures& slot : figures.slots) {
        slots.push_back(slot_fields(slot.slot, slot.name) + ", " + count_fields(slot) + ", " +
                        field("share", rate_json(slot.share)));
    }
    return out + ",\n  " + slot_list(slots) + "\n}\n";
}

std::string changes_json(const RatingChanges& changes)
{
    std::string out = "{\n  " + field("changed", any_change(changes) ? "true" : "false") + ",\n  ";
    out += total_fields(changes);
    out += ",\n  " + average_fields(changes.average_digits);
    std::vector<std::string> slots;
    for (std::size_t i = 0; i < changes.slot_count; ++i) {
        const SlotChange& slot = changes.slots[i];
        slots.push_back(slot_fields(slot.slot, slot.name) + ", " + count_fields(slot));
    }
    return out + ",\n  " + slot_list(slots) + "\n}\n";
}
