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

// `text` up to its terminator, as far as there is room.
inline void put_text(TextWriter& writer, const char* text)
{
    for (; *text != '\0'; ++text) {
        put(writer, *text);
    }
}
