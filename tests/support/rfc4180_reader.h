// A strict reader of RFC 4180 CSV, for the tests and the fuzz target that
// read the history's CSV back: records end in CR LF (the last one too), a
// field in double quotes may hold anything with its quotes doubled, and an
// unquoted field holds no comma, quote, CR or LF. Anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

using CsvRecord = std::vector<std::string>;

inline std::optional<std::vector<CsvRecord>> read_rfc4180(const std::string& text)
{
    std::vector<CsvRecord> records;
    std::size_t at = 0;
    while (at < text.size()) {
        CsvRecord record;
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                ++at;
                for (;;) {
                    if (at >= text.size()) {
                        return std::nullopt; // no closing quote
                    }
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    field += text[at++];
                }
            } else {
                while (at < text.size() && text[at] != ',' && text[at] != '\r') {
                    if (text[at] == '"' || text[at] == '\n') {
                        return std::nullopt;
                    }
                    field += text[at++];
                }
            }
            record.push_back(field);
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') {
                at += 2;
                break;
            }
            return std::nullopt; // text after a closing quote, or no CR LF
        }
        records.push_back(record);
    }
    return records;
}
