/*
 * Builds JSON as a tree of JsonValue and writes it out in one recursive walk. The builders only
 * wrap their arguments; json_text starts put_value, which appends the whole tree to a single
 * string. Text of the written kind is copied as it stands, so strings must go through json_string
 * before json_written, while member names are quoted during the walk.
 */
#include "cli/json.h"

#include <cstddef>
#include <utility>

#include "report/utf8_text.h"

namespace {

void put_value(const JsonValue& value, JsonLayout layout, std::size_t depth, std::string& out);

// Before the item of a list at `index`: the comma after the one before,
// and its own line when the list is broken.
void put_before(std::size_t index, bool broken, std::size_t depth, std::string& out)
{
    if (index > 0) {
        out += ',';
    }
    if (broken) {
        out += '\n';
        out.append(2 * (depth + 1), ' ');
    } else if (index > 0) {
        out += ' ';
    }
}

// The closing bracket stands one level left of the items, under the start of the line that opened
// it.
void put_end(bool broken, std::size_t depth, char close, std::string& out)
{
    if (broken) {
        out += '\n';
        out.append(2 * depth, ' ');
    }
    out += close;
}

void put_value(const JsonValue& value, JsonLayout layout, std::size_t depth, std::string& out)
{
    if (value.kind == JsonValue::Kind::written) {
        out += value.written;
        return;
    }
    const bool object = value.kind == JsonValue::Kind::object;
    const std::size_t count = object ? value.members.size() : value.items.size();
    // An empty list stays {} or [] even when marked broken. Each value decides for itself, so a
    // broken object can hold one-line items.
    const bool broken = layout == JsonLayout::pretty && value.broken && count > 0;
    out += object ? '{' : '[';
    for (std::size_t i = 0; i < count; ++i) {
        put_before(i, broken, depth, out);
        if (object) {
            out += json_string(value.members[i].name) + ": ";
        }
        put_value(object ? value.members[i].value : value.items[i], layout, depth + 1, out);
    }
    put_end(broken, depth, object ? '}' : ']', out);
}

} // namespace

std::string json_string(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        // The length must be at least 1 for invalid bytes too, or the loop would not move on.
        const Utf8Char character = next_utf8(bytes + at, text.size() - at);
        const unsigned char first = bytes[at];
        if (!character.valid) {
            unsigned char replacement[4];
            out.append(reinterpret_cast<const char*>(replacement),
                       encode_utf8(REPLACEMENT_CHARACTER, replacement));
        } else if (first == '"' || first == '\\') {
            out += '\\';
            out += static_cast<char>(first);
        } else if (first < 0x20) {
            out += "\\u00";
            out += HEX[first >> 4];
            out += HEX[first & 15];
        } else {
            out.append(text, at, character.length);
        }
        at += character.length;
    }
    return out + "\"";
}

JsonValue json_written(std::string json)
{
    JsonValue value;
    value.written = std::move(json);
    return value;
}

JsonValue json_object(std::vector<JsonMember> members, bool broken)
{
    // The values follow the order of JsonValue's fields; moving a field there means changing this
    // and json_array.
    JsonValue value{JsonValue::Kind::object, {}, std::move(members), {}, broken};
    return value;
}

JsonValue json_array(std::vector<JsonValue> items, bool broken)
{
    JsonValue value{JsonValue::Kind::array, {}, {}, std::move(items), broken};
    return value;
}

std::string json_text(const JsonValue& value, JsonLayout layout, std::size_t depth)
{
    // The first line is not indented whatever the depth, so the text can follow a member's name.
    std::string out;
    put_value(value, layout, depth, out);
    return out;
}

std::string json_document(const JsonValue& value, JsonLayout layout)
{
    return json_text(value, layout) + "\n";
}

JsonValue unreadable_json(const std::string& file, const std::string& reason)
{
    return json_object(
        {{"file", json_written(json_string(file))}, {"error", json_written(json_string(reason))}},
        true);
}
