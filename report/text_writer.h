// Bounded writing into a byte buffer: nothing is ever written at or past `end`.
#pragma once

struct TextWriter {
    char* at;
    char* end;
};

inline void put(TextWriter& writer, char c)
{
    if (writer.at < writer.end) {
        *writer.at++ = c;
    }
}
