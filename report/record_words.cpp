/*
 * Keeps a table of codes and bilingual texts and looks each up by using the word's enumerator as
 * the row index. That works only while the rows stand in enumerator order, which a compile-time
 * check enforces. A field of a record is first mapped to its word by count_field_word, and the
 * result then goes to record_word or record_word_code. Values past the end pass through this chain
 * as an out-of-range word and come out as an empty string.
 */
#include "report/record_words.h"

namespace {

// The lookups never read `word`; it is there so that rows_in_order can compare each row with its
// position.
struct RecordRow {
    RecordWord word;
    WordRow row;
};

// clang-format off
constexpr RecordRow WORDS[] = {
    {RecordWord::overall, {"overall", {"Overall", "通算"}}},
    {RecordWord::battles, {"battles", {"Battles", "対戦数"}}},
    {RecordWord::wins, {"wins", {"Wins", "勝ち"}}},
    {RecordWord::losses, {"losses", {"Losses", "負け"}}},
    {RecordWord::draws, {"draws", {"Draws", "引き分け"}}},
    {RecordWord::disconnects, {"disconnects", {"Disconnections", "切断"}}},
    {RecordWord::win_rate, {"win_rate", {"Win rate", "勝率"}}},
    {RecordWord::average, {"average", {"Average rating", "平均RP"}}},
    {RecordWord::rating, {"rating", {"Rating", "RP"}}},
    {RecordWord::no_change, {"no_change", {"No change.", "変化なし。"}}},
    {RecordWord::valid, {"valid", {"valid", "有効"}}},
    {RecordWord::short_file, {"short_file", {"the file is shorter than 1396 bytes", "ファイルが1396バイトより短い"}}},
    {RecordWord::wrong_size_word, {"wrong_size_word", {"the size word is wrong", "サイズの値が正しくない"}}},
    {RecordWord::byte_sum_mismatch, {"byte_sum_mismatch", {"the byte sum does not match", "バイト合計が一致しない"}}},
    {RecordWord::check_value_mismatch, {"check_value_mismatch", {"the check value does not match", "チェック値が一致しない"}}},
    {RecordWord::length, {"length", {"length", "長さ"}}},
    {RecordWord::needed, {"needed", {"needed", "必要な長さ"}}},
    {RecordWord::found, {"found", {"found", "記録値"}}},
    {RecordWord::expected, {"expected", {"expected", "正しい値"}}},
    {RecordWord::stored, {"stored", {"stored", "記録値"}}},
    {RecordWord::computed, {"computed", {"computed", "計算値"}}},
    {RecordWord::unreadable, {"unreadable", {"The file could not be read:", "ファイルを読めませんでした:"}}},
    {RecordWord::separator, {"separator", {", ", "、"}}},
    {RecordWord::restart, {"restart", {"restart", "リスタート"}}},
    {RecordWord::played, {"played", {"Characters played", "使用キャラクター"}}},
    {RecordWord::time_out_of_range, {"time_out_of_range", {"the file's time is outside the years 1970 to 9999", "ファイルの時刻が1970年から9999年の範囲外"}}},
    {RecordWord::session, {"session", {"Session", "セッション"}}},
    {RecordWord::time, {"time", {"Time", "時刻"}}},
    {RecordWord::change, {"change", {"Change", "変化"}}},
    {RecordWord::win, {"win", {"Win", "勝ち"}}},
    {RecordWord::loss, {"loss", {"Loss", "負け"}}},
    {RecordWord::draw, {"draw", {"Draw", "引き分け"}}},
    {RecordWord::disconnection, {"disconnection", {"Disconnection", "切断"}}},
    {RecordWord::streak, {"streak", {"Streak", "連勝・連敗"}}},
    {RecordWord::longest_win_run, {"longest_win_run", {"Longest win run", "最長連勝"}}},
    {RecordWord::best_win_streak, {"best_win_streak", {"Best win streak", "最多連勝"}}},
    {RecordWord::peak, {"peak", {"Peak", "最高RP"}}},
    {RecordWord::restarts, {"restarts", {"Restarts", "リスタート回数"}}},
    {RecordWord::start, {"start", {"Start", "開始"}}},
    {RecordWord::end, {"end", {"End", "終了"}}},
    {RecordWord::snapshots, {"snapshots", {"Snapshots", "スナップショット数"}}},
    {RecordWord::rating_points, {"rating_points", {"Rating points", "RP収支"}}},
    {RecordWord::hour, {"hour", {"hour", "時間"}}},
    {RecordWord::hours, {"hours", {"hours", "時間"}}},
};
// clang-format on

// Row i holds word i, so a word is found by its number.
constexpr bool rows_in_order()
{
    for (std::size_t i = 0; i < sizeof WORDS / sizeof WORDS[0]; ++i) {
        // If the rows of battles and wins were swapped, row 1 would hold word 2 and the check
        // would fail here.
        if (static_cast<std::size_t>(WORDS[i].word) != i) {
            return false;
        }
    }
    return true;
}
// Both halves are needed: the order check alone would pass a table that lacks its last rows, and
// the count alone would pass one with two rows exchanged. A new word therefore needs its
// enumerator, its row at the same position and a higher RECORD_WORD_COUNT, or the build stops.
static_assert(sizeof WORDS / sizeof WORDS[0] == RECORD_WORD_COUNT && rows_in_order());

// The word of each field, in CountField order.
constexpr RecordWord FIELD_WORDS[COUNT_FIELD_COUNT] = {
    RecordWord::battles, RecordWord::wins,        RecordWord::losses,
    RecordWord::draws,   RecordWord::disconnects, RecordWord::rating,
};

} // namespace

const char* record_word_code(RecordWord word)
{
    const auto row = static_cast<std::size_t>(word);
    // An enumeration over unsigned char can hold values up to 255, so the index is checked before
    // the table is read. The cast cannot give a negative number, so one comparison is enough.
    return row < RECORD_WORD_COUNT ? WORDS[row].row.code : "";
}

// The row is found as in record_word_code; text_in then picks the text for the language.
const char* record_word(RecordWord word, Language language)
{
    const auto row = static_cast<std::size_t>(word);
    return row < RECORD_WORD_COUNT ? text_in(WORDS[row].row, language) : "";
}

RecordWord count_field_word(CountField field, CountsOf counts)
{
    // Only the whole record's rating is renamed. A slot's rating goes on to the table and gets
    // RecordWord::rating, so the same field reads "Average rating" in one place and "Rating" in
    // the other.
    if (field == CountField::rating && counts == CountsOf::whole_record) {
        return RecordWord::average;
    }
    const auto index = static_cast<std::size_t>(field);
    // A field past the last becomes word number 44, one past the last row, which both lookups
    // answer with "". FIELD_WORDS is indexed by the field's number, so its entries must keep the
    // order of CountField.
    return index < COUNT_FIELD_COUNT ? FIELD_WORDS[index]
                                     : static_cast<RecordWord>(RECORD_WORD_COUNT);
}
