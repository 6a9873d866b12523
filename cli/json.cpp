#include "cli/json.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 character at `at`, or 0 when its first byte
// begins none (RFC 3629: no overlong forms, no surrogates, none past U+10FFFF).
std::size_t utf8_length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string json_string(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = utf8_length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}

std::string one_line(const std::string& json)
{
    std::string out;
    for (std::size_t at = 0; at < json.size(); ++at) {
        if (json[at] != '\n') {
            out += json[at];
            continue;
        }
        while (at + 1 < json.size() && json[at + 1] == ' ') {
            ++at;
        }
        if (!out.empty() && out.back() == ',' && at + 1 < json.size()) {
            out += ' ';
        }
    }
    return out;
}

std::string with_first_member(const std::string& object, const char* name, const std::string& value)
{
    const std::size_t brace = object.find('{');
    if (brace == std::string::npos) {
        return object;
    }
    return object.substr(0, brace + 1) + "\n  " + json_string(name) + ": " + value + "," +
           object.substr(brace + 1);
}

std::string unreadable_json(const std::string& file, const std::string& reason)
{
    return "{\n  \"file\": " + json_string(file) + ",\n  \"error\": " + json_string(reason) +
           "\n}\n";
}
