#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "report/record_words.h"
#include "web/page_words.h"

TEST(PageWords, EveryWordHasItsOwnCodeAndBothLanguages)
{
    // The page finds its words and the record's by code in one table.
    // A label the tool shows too is the record's word, never spelled again here.
    std::set<std::string> codes;
    std::set<std::string> record_texts;
    for (std::size_t i = 0; i < RECORD_WORD_COUNT; ++i) {
        codes.insert(record_word_code(static_cast<RecordWord>(i)));
        record_texts.insert(record_word(static_cast<RecordWord>(i), Language::english));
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
        EXPECT_EQ(record_texts.count(english), 0u) << "a record word spelled again";
    }
    EXPECT_EQ(codes.size(), RECORD_WORD_COUNT + PAGE_WORD_COUNT);
}

namespace {

// The word with `code` in `language`, found as the page finds it: among the
// record's words, then the page's own; null when neither has it.
const char* page_word(const std::string& code, Language language)
{
    for (std::size_t i = 0; i < RECORD_WORD_COUNT; ++i) {
        const auto word = static_cast<RecordWord>(i);
        if (code == record_word_code(word)) {
            return record_word(word, language);
        }
    }
    for (const WordRow& row : PAGE_WORDS) {
        if (code == row.code) {
            return text_in(row, language);
        }
    }
    return nullptr;
}

} // namespace

// What the page shows for a code: its own words, and the labels it shares
// with the tool, which the record's words hold.
TEST(PageWords, WordsAreFoundByName)
{
    struct Case {
        const char* code;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {"title", "Quillmere: the rating record", "Quillmere: 対戦成績"},
        {"file_valid", "The file is valid.", "ファイルは有効です。"},
        {"sentence_end", ". ", "。"},
        {"win_rate", "Win rate", "勝率"},
        {"time", "Time", "時刻"},
        {"change", "Change", "変化"},
        {"unreadable", "The file could not be read:", "ファイルを読めませんでした:"},
        {"battles", "Battles", "対戦数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const char* english = page_word(c.code, Language::english);
        const char* japanese = page_word(c.code, Language::japanese);
        ASSERT_NE(english, nullptr);
        ASSERT_NE(japanese, nullptr);
        EXPECT_STREQ(english, c.english);
        EXPECT_STREQ(japanese, c.japanese);
    }
    EXPECT_EQ(page_word("no_such_word", Language::english), nullptr);
}
