/*
 * Checks the report's word lookup from two sides: a sweep that asks general properties of each
 * word, and tables that pin exact texts. The sweep turns the indices 0 to RECORD_WORD_COUNT - 1
 * into enum values, so it relies on the words being numbered from zero without holes. The last
 * test chains count_field_word into record_word_code, so that a wrong mapping fails with a
 * readable name instead of a number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "report/record_words.h"

namespace {

bool is_ascii(const char* text)
{
    for (; *text != '\0'; ++text) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xE9 would be negative
        // and pass as ASCII.
        if (static_cast<unsigned char>(*text) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool is_code(const char* text)
{
    // strspn counts the leading characters from the allowed set, so it equals the length only when
    // none falls outside: 8 of 8 for "win_rate", but 0 of 3 for "Win". An empty text would match
    // as 0 of 0, hence the separate length test.
    return std::strlen(text) != 0 &&
           std::strspn(text, "abcdefghijklmnopqrstuvwxyz_") == std::strlen(text);
}

} // namespace

TEST(RecordWords, EveryWordHasACodeAndBothLanguages)
{
    std::set<std::string> codes;
    for (std::size_t i = 0; i < RECORD_WORD_COUNT; ++i) {
        const auto word = static_cast<RecordWord>(i);
        const char* code = record_word_code(word);
        const char* english = record_word(word, Language::english);
        const char* japanese = record_word(word, Language::japanese);
        SCOPED_TRACE(code);
        // Codes name the words in the page's markup and script.
        EXPECT_TRUE(is_code(code));
        // Stored as std::string so that equal texts collapse into one entry; a set of pointers
        // would compare addresses.
        codes.insert(code);
        EXPECT_NE(std::strlen(english), 0u);
        EXPECT_NE(std::strlen(japanese), 0u);
        // The report tool writes the English words as they are, in UTF-8 and
        // code page 932 alike.
        EXPECT_TRUE(is_ascii(english)) << english;
        // A Japanese word the same as the English one was left untranslated.
        EXPECT_STRNE(english, japanese);
    }
    // Two words sharing a code would leave the set one short of the count.
    EXPECT_EQ(codes.size(), RECORD_WORD_COUNT);
}

TEST(RecordWords, WordsAreFoundByName)
{
    struct Case {
        RecordWord word;
        const char* code;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {RecordWord::overall, "overall", "Overall", "通算"},
        {RecordWord::battles, "battles", "Battles", "対戦数"},
        {RecordWord::disconnects, "disconnects", "Disconnections", "切断"},
        {RecordWord::win_rate, "win_rate", "Win rate", "勝率"},
        {RecordWord::no_change, "no_change", "No change.", "変化なし。"},
        {RecordWord::wrong_size_word, "wrong_size_word", "the size word is wrong",
         "サイズの値が正しくない"},
        {RecordWord::computed, "computed", "computed", "計算値"},
        {RecordWord::unreadable, "unreadable",
         "The file could not be read:", "ファイルを読めませんでした:"},
        {RecordWord::separator, "separator", ", ", "、"},
        {RecordWord::restart, "restart", "restart", "リスタート"},
        {RecordWord::played, "played", "Characters played", "使用キャラクター"},
        {RecordWord::time, "time", "Time", "時刻"},
        {RecordWord::change, "change", "Change", "変化"},
        {RecordWord::streak, "streak", "Streak", "連勝・連敗"},
        {RecordWord::restarts, "restarts", "Restarts", "リスタート回数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(record_word_code(c.word), c.code);
        EXPECT_STREQ(record_word(c.word, Language::english), c.english);
        EXPECT_STREQ(record_word(c.word, Language::japanese), c.japanese);
    }
    // Past the ends: no word, or the English one.
    const auto past_last = static_cast<RecordWord>(RECORD_WORD_COUNT);
    // EXPECT_STREQ tells a null pointer from "", so this also requires a real empty string for an
    // index equal to the count.
    EXPECT_STREQ(record_word_code(past_last), "");
    EXPECT_STREQ(record_word(past_last, Language::japanese), "");
    // An unknown language still gives a readable word, whereas an unknown word above gives nothing
    // even in a known language.
    EXPECT_STREQ(record_word(RecordWord::wins, static_cast<Language>(LANGUAGE_COUNT)), "Wins");
}

TEST(RecordWords, EachFieldIsNamedByItsWord)
{
    struct Case {
        CountField field;
        const char* whole_record;
        const char* slot;
    };
    const Case cases[] = {
        {CountField::battles, "battles", "battles"},
        {CountField::wins, "wins", "wins"},
        {CountField::losses, "losses", "losses"},
        {CountField::draws, "draws", "draws"},
        {CountField::disconnects, "disconnects", "disconnects"},
        // The whole record's rating is its average.
        {CountField::rating, "average", "rating"},
    };
    // Stops the build when the field count and the rows here no longer agree, so a new field
    // cannot go untested.
    static_assert(std::size(cases) == COUNT_FIELD_COUNT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_STREQ(record_word_code(count_field_word(c.field, CountsOf::whole_record)),
                     c.whole_record);
        EXPECT_STREQ(record_word_code(count_field_word(c.field, CountsOf::slot)), c.slot);
    }
    const auto past_last = static_cast<CountField>(COUNT_FIELD_COUNT);
    EXPECT_STREQ(record_word_code(count_field_word(past_last, CountsOf::slot)), "");
}
