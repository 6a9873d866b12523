#include "cli/views.h"

#include "cli/system.h"
#include "rating/rating_check_words.h"

namespace {

std::string signed_change(std::int64_t change)
{
    return (change > 0 ? "+" : "") + std::to_string(change);
}

std::string signed_change(const char* digits)
{
    return (digits[0] != '-' && digits[0] != '0' ? "+" : "") + std::string(digits);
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
    const RatingCheckWords& words = rating_check_words(check.reason, Language::english);
    std::string out = field("valid", check.reason == RatingCheckReason::valid ? "true" : "false");
    out += ",\n  " + field("reason", quoted(words.code));
    out += ",\n  " + field("message", quoted(words.text));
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

std::string name_json(const char* cp932_name)
{
    return quoted(utf8_from_cp932(cp932_name));
}

} // namespace

std::string check_line(const RatingCheck& check)
{
    const RatingCheckWords& words = rating_check_words(check.reason, Language::english);
    if (check.reason == RatingCheckReason::valid) {
        return words.text;
    }
    return std::string(words.code) + ": " + words.text + " (" + words.found + " " +
           number(check.found) + ", " + words.expected + " " + number(check.expected) + ")";
}

std::string changes_text(const RatingChanges& changes, const char* line_end)
{
    if (!any_change(changes)) {
        return std::string("no change") + line_end;
    }
    std::string text = "overall: battles " + signed_change(changes.total_battles) + ", wins " +
                       signed_change(changes.total_wins) + ", losses " +
                       signed_change(changes.total_losses) + ", draws " +
                       signed_change(changes.total_draws) + ", disconnections " +
                       signed_change(changes.total_disconnects) + ", average rating " +
                       signed_change(changes.average_digits) + line_end;
    for (std::size_t i = 0; i < changes.slot_count; ++i) {
        const SlotChange& slot = changes.slots[i];
        text += utf8_from_cp932(slot.name) + ": battles " + signed_change(slot.battles) +
                ", wins " + signed_change(slot.wins) + ", losses " + signed_change(slot.losses) +
                ", draws " + signed_change(slot.draws) + ", rating " + signed_change(slot.rating) +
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
    std::string out = "{\n  " + check_fields(check);
    out += ",\n  " + field("total_battles", number(figures.total_battles));
    out += ",\n  " + field("total_wins", number(figures.total_wins));
    out += ",\n  " + field("total_losses", number(figures.total_losses));
    out += ",\n  " + field("total_draws", number(figures.total_draws));
    out += ",\n  " + field("total_disconnects", number(figures.total_disconnects));
    out += ",\n  " + field("win_rate", rate_json(figures.win_rate));
    out += ",\n  " + field("average_rating", figures.average_digits);
    out += ",\n  " + field("average_rating_text", quoted(figures.average_digits));
    out += ",\n  \"slots\": [";
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const SlotFigures& slot = figures.slots[i];
        out += i == 0 ? "\n    {" : ",\n    {";
        out += field("slot", number(static_cast<std::int64_t>(slot.slot)));
        out += ", " + field("name", name_json(slot.name));
        out += ", " + field("battles", number(slot.battles));
        out += ", " + field("wins", number(slot.wins));
        out += ", " + field("losses", number(slot.losses));
        out += ", " + field("draws", number(slot.draws));
        out += ", " + field("rating", number(slot.rating));
        out += ", " + field("share", rate_json(slot.share)) + "}";
    }
    return out + "\n  ]\n}\n";
}

std::string changes_json(const RatingChanges& changes)
{
    std::string out = "{\n  " + field("changed", any_change(changes) ? "true" : "false");
    out += ",\n  " + field("total_battles", number(changes.total_battles));
    out += ",\n  " + field("total_wins", number(changes.total_wins));
    out += ",\n  " + field("total_losses", number(changes.total_losses));
    out += ",\n  " + field("total_draws", number(changes.total_draws));
    out += ",\n  " + field("total_disconnects", number(changes.total_disconnects));
    out += ",\n  " + field("average_rating", changes.average_digits);
    out += ",\n  " + field("average_rating_text", quoted(changes.average_digits));
    out += ",\n  \"slots\": [";
    for (std::size_t i = 0; i < changes.slot_count; ++i) {
        const SlotChange& slot = changes.slots[i];
        out += i == 0 ? "\n    {" : ",\n    {";
        out += field("slot", number(static_cast<std::int64_t>(slot.slot)));
        out += ", " + field("name", name_json(slot.name));
        out += ", " + field("battles", number(slot.battles));
        out += ", " + field("wins", number(slot.wins));
        out += ", " + field("losses", number(slot.losses));
        out += ", " + field("draws", number(slot.draws));
        out += ", " + field("rating", number(slot.rating)) + "}";
    }
    return out + (changes.slot_count != 0 ? "\n  ]\n}\n" : "]\n}\n");
}
