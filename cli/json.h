// The JSON pieces the report tool adds around the core's figures: strings,
// one object a line for JSON Lines, a member put first, an unreadable file.
#pragma once

#include <string>

// A JSON string of UTF-8 text, control characters escaped; bytes that are
// not valid UTF-8 become U+FFFD as the core reads them (next_utf8), so a
// file name reads the same here as in the CSV.
std::string json_string(const std::string& text);

// A JSON document made one line: every line break between its members
// dropped with the indentation after it, a space kept after a comma. The
// tool's JSON holds line breaks only between members (strings escape theirs).
std::string one_line(const std::string& json);

// `object` (a JSON object) with the member `"name": value` put first.
std::string with_first_member(const std::string& object, const char* name,
                              const std::string& value);

// `object` with the member `"name": value` put last.
std::string with_last_member(const std::string& object, const char* name, const std::string& value);

// {"file": ..., "error": ...}: a file that could not be read, with the
// system's reason, written as the tool's other JSON documents are.
std::string unreadable_json(const std::string& file, const std::string& reason);
