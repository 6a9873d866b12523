#include "web/page_words.h"

// clang-format off
constinit const WordRow PAGE_WORDS[PAGE_WORD_COUNT] = {
    // Headings and the file choosers.
    {"title", {"Quillmere: the rating record", "Quillmere: 対戦成績"}},
    {"lead", {
        "Shows the record kept in a Rating.sav file. The file is read on this device and sent nowhere.",
        "Rating.sav に記録された成績を表示します。ファイルはこの端末の中で読まれ、どこにも送られません。"}},
    {"file", {"Rating file", "レーティングファイル"}},
    {"earlier", {"Earlier copy, to see what changed (optional)", "変化を見るための以前のコピー（任意）"}},
    {"choose", {"Choose a file or drop it here", "ファイルを選ぶか、ここにドロップ"}},
    {"bytes", {"bytes", "バイト"}},
    {"report", {"Report", "レポート"}},
    {"record", {"Record", "成績"}},
    {"changes", {"Changes since the earlier copy", "以前のコピーからの変化"}},
    {"earlier_is", {"Earlier copy:", "以前のコピー:"}},
    // Whether the file shown is valid.
    {"no_file", {"No file chosen: the figures shown are the defaults.", "ファイルが選ばれていません。表示しているのは既定の値です。"}},
    {"file_valid", {"The file is valid.", "ファイルは有効です。"}},
    {"file_invalid", {"The file is not valid:", "ファイルは無効です:"}},
    {"defaults", {"The figures shown are the defaults.", "表示しているのは既定の値です。"}},
    {"unreadable", {"The file could not be read:", "ファイルを読めませんでした:"}},
    // The figures' table, pictures and legend.
    {"character", {"Character", "キャラクター"}},
    {"other", {"Not won, lost or drawn", "勝敗・引き分け以外"}},
    {"win_rate", {"Win rate", "勝率"}},
    {"share", {"Share", "割合"}},
    {"base_rating", {"Base rating", "基準RP"}},
    {"above", {"Rating above the base rating", "基準RPより上"}},
    {"below", {"Rating below the base rating", "基準RPより下"}},
    // What changed since an earlier copy.
    {"not_compared", {"Nothing is compared: a file is not valid.", "無効なファイルがあるため比較しません。"}},
    // After a sentence that another follows.
    {"sentence_end", {". ", "。"}},
};
// clang-format on
