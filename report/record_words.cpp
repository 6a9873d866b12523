#include "report/record_words.h"

namespace {

struct Row {
    RecordWord word;
    const char* code;
    const char* text[LANGUAGE_COUNT]; // in the order of Language
};

// clang-format off
constexpr Row WORDS[] = {
    {RecordWord::title, "title", {"Quillmere: the rating record", "Quillmere: 対戦成績"}},
    {RecordWord::lead, "lead", {
        "Shows the record kept in a Rating.sav file. The file is read on this device and sent nowhere.",
        "Rating.sav に記録された成績を表示します。ファイルはこの端末の中で読まれ、どこにも送られません。"}},
    {RecordWord::file, "file", {"Rating file", "レーティングファイル"}},
    {RecordWord::earlier, "earlier", {"Earlier copy, to see what changed (optional)", "変化を見るための以前のコピー（任意）"}},
    {RecordWord::choose, "choose", {"Choose a file or drop it here", "ファイルを選ぶか、ここにドロップ"}},
    {RecordWord::bytes, "bytes", {"bytes", "バイト"}},
    {RecordWord::report, "report", {"Report", "レポート"}},
    {RecordWord::record, "record", {"Record", "成績"}},
    {RecordWord::changes, "changes", {"Changes since the earlier copy", "以前のコピーからの変化"}},
    {RecordWord::earlier_is, "earlier_is", {"Earlier copy:", "以前のコピー:"}},
    {RecordWord::no_file, "no_file", {"No file chosen: the figures shown are the defaults.", "ファイルが選ばれていません。表示しているのは既定の値です。"}},
    {RecordWord::valid, "valid", {"The file is valid.", "ファイルは有効です。"}},
    {RecordWord::invalid, "invalid", {"The file is not valid:", "ファイルは無効です:"}},
    {RecordWord::defaults, "defaults", {"The figures shown are the defaults.", "表示しているのは既定の値です。"}},
    {RecordWord::unreadable, "unreadable", {"The file could not be read:", "ファイルを読めませんでした:"}},
    {RecordWord::overall, "overall", {"Overall", "通算"}},
    {RecordWord::character, "character", {"Character", "キャラクター"}},
    {RecordWord::battles, "battles", {"Battles", "対戦数"}},
    {RecordWord::wins, "wins", {"Wins", "勝ち"}},
    {RecordWord::losses, "losses", {"Losses", "負け"}},
    {RecordWord::draws, "draws", {"Draws", "引き分け"}},
    {RecordWord::disconnects, "disconnects", {"Disconnections", "切断"}},
    {RecordWord::other, "other", {"Not won, lost or drawn", "勝敗・引き分け以外"}},
    {RecordWord::win_rate, "win_rate", {"Win rate", "勝率"}},
    {RecordWord::average, "average", {"Average rating", "平均RP"}},
    {RecordWord::share, "share", {"Share", "割合"}},
    {RecordWord::rating, "rating", {"Rating", "RP"}},
    {RecordWord::base_rating, "base_rating", {"Base rating", "基準RP"}},
    {RecordWord::above, "above", {"Rating above the base rating", "基準RPより上"}},
    {RecordWord::below, "below", {"Rating below the base rating", "基準RPより下"}},
    {RecordWord::no_change, "no_change", {"No change.", "変化なし。"}},
    {RecordWord::not_compared, "not_compared", {"Nothing is compared: a file is not valid.", "無効なファイルがあるため比較しません。"}},
    {RecordWord::separator, "separator", {", ", "、"}},
    {RecordWord::sentence_end, "sentence_end", {". ", "。"}},
};
// clang-format on

// Row i holds word i, so a word is found by its number.
constexpr bool rows_in_order()
{
    for (std::size_t i = 0; i < sizeof WORDS / sizeof WORDS[0]; ++i) {
        if (static_cast<std::size_t>(WORDS[i].word) != i) {
            return false;
        }
    }
    return true;
}
static_assert(sizeof WORDS / sizeof WORDS[0] == RECORD_WORD_COUNT && rows_in_order());

} // namespace

const char* record_word_code(RecordWord word)
{
    const auto row = static_cast<std::size_t>(word);
    return row < RECORD_WORD_COUNT ? WORDS[row].code : "";
}

const char* record_word(RecordWord word, Language language)
{
    const auto row = static_cast<std::size_t>(word);
    auto column = static_cast<std::size_t>(language);
    if (column >= LANGUAGE_COUNT) {
        column = static_cast<std::size_t>(Language::english);
    }
    return row < RECORD_WORD_COUNT ? WORDS[row].text[column] : "";
}
