// The tool's JSON: strings, and documents built as lists of members and
// printed pretty (the tool's own documents) or on one line (JSON Lines), so
// that no document is ever taken apart as text to be put into another.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A JSON string of UTF-8 text, control characters escaped; bytes that are
// not valid UTF-8 become U+FFFD as the core reads them (next_utf8), so a
// file name reads the same here as in the CSV.
std::string json_string(const std::string& text);

struct JsonMember;

// A value: one already written (a number, a string, true, null), or an
// object or an array of values. A `broken` object or array is printed, when
// pretty, one member or item a line, indented two spaces a level; any other
// on one line.
struct JsonValue {
    enum class Kind : unsigned char { written, object, array };
    Kind kind = Kind::written;
    std::string written;
    std::vector<JsonMember> members;
    std::vector<JsonValue> items;
    bool broken = false;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

JsonValue json_written(std::string json);
JsonValue json_object(std::vector<JsonMember> members, bool broken = false);
JsonValue json_array(std::vector<JsonValue> items, bool broken = false);

enum class JsonLayout : unsigned char { pretty, one_line };

// The value's text: on one line, a space after each comma and colon;
// pretty, the same but for the broken objects and arrays, indented as a
// value `depth` levels into its document.
std::string json_text(const JsonValue& value, JsonLayout layout, std::size_t depth = 0);

// A whole document: the value's text and a line end.
std::string json_document(const JsonValue& value, JsonLayout layout);

// {"file": ..., "error": ...}: a file that could not be read, with the
// system's reason, written as the tool's other JSON documents are.
JsonValue unreadable_json(const std::string& file, const std::string& reason);
