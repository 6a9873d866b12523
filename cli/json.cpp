#include "cli/json.h"

#include <cstddef>

#include "report/utf8_text.h"

std::string json_string(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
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

std::string one_line(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    for (std::size_t at = 0; at < json.size();) {
        const std::size_t end = json.find('\n', at);
        out.append(json, at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) {
            break;
        }
        at = json.find_first_not_of(' ', end + 1);
        if (at == std::string::npos) {
            break;
        }
        if (!out.empty() && out.back() == ',') {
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

std::string with_last_member(const std::string& object, const char* name, const std::string& value)
{
    const std::size_t brace = object.rfind('}');
    if (brace == std::string::npos) {
        return object;
    }
    std::size_t end = brace;
    while (end > 0 && (object[end - 1] == '\n' || object[end - 1] == ' ')) {
        --end;
    }
    return object.substr(0, end) + ",\n  " + json_string(name) + ": " + value + "\n" +
           object.substr(brace);
}
