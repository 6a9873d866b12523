/*
 * Holds the fixed wording for each check result in both languages and looks it up by reason and
 * language. The entries are constants that last as long as the program, so callers may keep the
 * reference.
 */
#include "rating/rating_check_words.h"

namespace {

// Rows in the order of RatingCheckReason.
// clang-format off
const RatingCheckWords WORDS[LANGUAGE_COUNT][RATING_CHECK_REASON_COUNT] = {
    {
        {"valid", "valid", "", ""},
        {"short_file", "the file is shorter than 1396 bytes", "length", "needed"},
        {"wrong_size_word", "the size word is wrong", "found", "expected"},
        {"byte_sum_mismatch", "the byte sum does not match", "stored", "computed"},
        {"check_value_mismatch", "the check value does not match", "stored", "computed"},
    },
    {
        {"valid", "有効", "", ""},
        {"short_file", "ファイルが1396バイトより短い", "長さ", "必要な長さ"},
        {"wrong_size_word", "サイズの値が正しくない", "記録値", "正しい値"},
        {"byte_sum_mismatch", "バイト合計が一致しない", "記録値", "計算値"},
        {"check_value_mismatch", "チェック値が一致しない", "記録値", "計算値"},
    },
};
// clang-format on

} // namespace

const RatingCheckWords& rating_check_words(RatingCheckReason reason, Language language)
{
    const auto row = static_cast<std::size_t>(reason);
    const auto column = static_cast<std::size_t>(language);
    // Tested before indexing, since an enum can hold a value without a name: a reason of 5 falls
    // back to WORDS[0][0].
    if (row >= RATING_CHECK_REASON_COUNT || column >= LANGUAGE_COUNT) {
        return WORDS[0][0];
    }
    // Language is the outer index: japanese with short_file reads WORDS[1][1].
    return WORDS[column][row];
}
