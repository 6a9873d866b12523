// The program's own memory and string functions, linked into this test in
// place of the C runtime's (and so also used by GoogleTest itself). Built
// with -fno-builtin, so every call below reaches them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr unsigned char GUARD = 0xA5;
constexpr std::size_t ROOM = 48;

// A buffer with guard bytes around the bytes a call may touch.
struct Guarded {
    unsigned char before[8];
    unsigned char bytes[ROOM];
    unsigned char after[8];
};

Guarded guarded()
{
    Guarded buffer{};
    auto* all = reinterpret_cast<unsigned char*>(&buffer);
    for (std::size_t i = 0; i < sizeof buffer; ++i) {
        all[i] = GUARD;
    }
    return buffer;
}

// Every byte outside [from, from + count) still holds `outside`, the guards
// their guard value.
void expect_untouched(const Guarded& buffer, std::size_t from, std::size_t count,
                      unsigned char outside)
{
    for (const unsigned char byte : buffer.before) {
        ASSERT_EQ(byte, GUARD) << "wrote before the buffer";
    }
    for (const unsigned char byte : buffer.after) {
        ASSERT_EQ(byte, GUARD) << "wrote after the buffer";
    }
    for (std::size_t i = 0; i < ROOM; ++i) {
        if (i < from || i >= from + count) {
            ASSERT_EQ(buffer.bytes[i], outside) << "byte " << i;
        }
    }
}

unsigned char pattern(std::size_t i)
{
    return static_cast<unsigned char>(0x31 + 7 * i);
}

struct Span {
    std::size_t at;
    std::size_t count;
};

// Empty, one byte, odd offsets and lengths, and the whole room.
const Span SPANS[] = {{0, 0}, {5, 0}, {0, 1}, {3, 1}, {1, 7}, {3, 29}, {0, ROOM}};

} // namespace

TEST(MemoryFunctions, CopyTakesExactlyTheBytesAskedFor)
{
    unsigned char source[ROOM];
    for (std::size_t i = 0; i < ROOM; ++i) {
        source[i] = pattern(i);
    }
    for (const Span span : SPANS) {
        SCOPED_TRACE(testing::Message() << "at " << span.at << ", " << span.count << " bytes");
        Guarded copy = guarded();
        EXPECT_EQ(memcpy(copy.bytes + span.at, source, span.count), copy.bytes + span.at);
        Guarded moved = guarded();
        EXPECT_EQ(memmove(moved.bytes + span.at, source, span.count), moved.bytes + span.at);
        for (std::size_t i = 0; i < span.count; ++i) {
            EXPECT_EQ(copy.bytes[span.at + i], source[i]);
            EXPECT_EQ(moved.bytes[span.at + i], source[i]);
        }
        expect_untouched(copy, span.at, span.count, GUARD);
        expect_untouched(moved, span.at, span.count, GUARD);
    }
}

TEST(MemoryFunctions, MoveHandlesOverlapEitherWay)
{
    struct Overlap {
        std::size_t from;
        std::size_t to;
        std::size_t count;
    };
    const Overlap overlaps[] = {
        {0, 1, 40},  // destination just above: a forward byte copy would smear
        {10, 3, 30}, // destination below
        {4, 4, 20},  // onto itself
        {0, 20, 20}, // touching, not overlapping
    };
    for (const Overlap overlap : overlaps) {
        SCOPED_TRACE(testing::Message() << overlap.from << " -> " << overlap.to);
        Guarded buffer = guarded();
        for (std::size_t i = 0; i < ROOM; ++i) {
            buffer.bytes[i] = pattern(i);
        }
        memmove(buffer.bytes + overlap.to, buffer.bytes + overlap.from, overlap.count);
        for (std::size_t i = 0; i < ROOM; ++i) {
            const bool moved = i >= overlap.to && i < overlap.to + overlap.count;
            EXPECT_EQ(buffer.bytes[i], moved ? pattern(i - overlap.to + overlap.from) : pattern(i))
                << "byte " << i;
        }
        expect_untouched(buffer, 0, ROOM, 0);
    }
}

TEST(MemoryFunctions, SetStoresTheValueAsAByte)
{
    // Only the value's low byte counts: each of these stores 0xC3.
    const int values[] = {0xC3, 0x1C3, -61};
    for (const int value : values) {
        for (const Span span : SPANS) {
            SCOPED_TRACE(testing::Message() << "value " << value << " at " << span.at << ", "
                                            << span.count << " bytes");
            Guarded buffer = guarded();
            EXPECT_EQ(memset(buffer.bytes + span.at, value, span.count), buffer.bytes + span.at);
            for (std::size_t i = 0; i < span.count; ++i) {
                EXPECT_EQ(buffer.bytes[span.at + i], 0xC3);
            }
            expect_untouched(buffer, span.at, span.count, GUARD);
        }
    }
}

TEST(MemoryFunctions, CompareOrdersByTheFirstDifferingByteUnsigned)
{
    struct Case {
        const char* left;
        const char* right;
        std::size_t count;
        int sign;
    };
    const Case cases[] = {
        {"", "", 0, 0},          {"abc", "abd", 2, 0}, // the difference lies past the count
        {"abc", "abd", 3, -1},                         // in the last byte
        {"bbc", "abd", 3, 1},                          // the first byte decides
        {"\x80", "\x7F", 1, 1},                        // bytes compare as unsigned
        {"a\0b", "a\0c", 3, -1},                       // NUL is an ordinary byte
    };
    for (const Case& c : cases) {
        const int result = memcmp(c.left, c.right, c.count);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " / " << c.right;
    }
}

TEST(MemoryFunctions, LengthCountsBytesUpToTheFirstNul)
{
    struct Case {
        const char* text;
        std::size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"\x95\x5C\x82\xA0", 4}, // code page 932 text, high bytes included
        {"ab\0cd", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strlen(c.text), c.length) << c.text;
    }
}
