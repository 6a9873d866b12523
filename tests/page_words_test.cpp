#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "report/record_words.h"
#include "web/page_words.h"

TEST(PageWords, EveryWordHasItsOwnCodeAndBothLanguages)
{
    // The page finds its words and the record's by code in one table.
    std::set<std::string> codes;
    for (std::size_t i = 0; i < RECORD_WORD_COUNT; ++i) {
        codes.insert(record_word_code(static_cast<RecordWord>(i)));
    }
    for (const WordRow& row : PAGE_WORDS) {
        SCOPED_TRACE(row.code);
        EXPECT_NE(std::strlen(row.code), 0u);
        EXPECT_EQ(std::strspn(row.code, "abcdefghijklmnopqrstuvwxyz_"), std::strlen(row.code));
        EXPECT_TRUE(codes.insert(row.code).second) << "a second word with this code";
        const char* english = text_in(row, Language::english);
        const char* japanese = text_in(row, Language::japanese);
        EXPECT_NE(std::strlen(english), 0u);
        EXPECT_NE(std::strlen(japanese), 0u);
        EXPECT_STRNE(english, japanese);
    }
    EXPECT_EQ(codes.size(), RECORD_WORD_COUNT + PAGE_WORD_COUNT);
}

TEST(PageWords, WordsAreFoundByName)
{
    struct Case {
        std::size_t row;
        const char* code;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {0, "title", "Quillmere: the rating record", "Quillmere: 対戦成績"},
        {20, "file_valid", "The file is valid.", "ファイルは有効です。"},
        {PAGE_WORD_COUNT - 1, "sentence_end", ". ", "。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(PAGE_WORDS[c.row].code, c.code);
        EXPECT_STREQ(text_in(PAGE_WORDS[c.row], Language::english), c.english);
        EXPECT_STREQ(text_in(PAGE_WORDS[c.row], Language::japanese), c.japanese);
    }
}
