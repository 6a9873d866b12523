#include "web/page_words.h"

// clang-format off
const PageWord PAGE_WORDS[] = {
    {"title", "Quillmere: the rating record", "Quillmere: 対戦成績"},
    {"lead", "Shows the record kept in a Rating.sav file. The file is read on this device and sent nowhere.",
             "Rating.sav に記録された成績を表示します。ファイルはこの端末の中で読まれ、どこにも送られません。"},
    {"file", "Rating file", "レーティングファイル"},
    {"earlier", "Earlier copy, to see what changed (optional)", "変化を見るための以前のコピー（任意）"},
    {"choose", "Choose a file or drop it here", "ファイルを選ぶか、ここにドロップ"},
    {"no_file", "No file chosen: the figures shown are the defaults.", "ファイルが選ばれていません。表示しているのは既定の値です。"},
    {"bytes", "bytes", "バイト"},
    {"valid", "The file is valid.", "ファイルは有効です。"},
    {"invalid", "The file is not valid:", "ファイルは無効です:"},
    {"defaults", "The figures shown are the defaults.", "表示しているのは既定の値です。"},
    {"unreadable", "The file could not be read:", "ファイルを読めませんでした:"},
    {"report", "Report", "レポート"},
    {"record", "Record", "成績"},
    {"overall", "All battles", "通算"},
    {"battles", "Battles", "対戦数"},
    {"wins", "Wins", "勝ち"},
    {"losses", "Losses", "負け"},
    {"draws", "Draws", "引き分け"},
    {"disconnects", "Disconnections", "切断"},
    {"other", "Not won, lost or drawn", "勝敗・引き分け以外"},
    {"win_rate", "Win rate", "勝率"},
    {"average", "Average rating", "平均RP"},
    {"share", "Share", "割合"},
    {"rating", "Rating", "RP"},
    {"base_rating", "Base rating", "基準RP"},
    {"above", "Rating above the base rating", "基準RPより上"},
    {"below", "Rating below the base rating", "基準RPより下"},
    {"changes", "Changes since the earlier copy", "以前のコピーからの変化"},
    {"no_change", "No change.", "変化なし。"},
    {"not_compared", "Nothing is compared: a file is not valid.", "無効なファイルがあるため比較しません。"},
    {"earlier_is", "Earlier copy:", "以前のコピー:"},
    {"separator", ", ", "、"},
    {"sentence_end", ". ", "。"},
    {"character", "Character", "キャラクター"},
};
// clang-format on

const std::size_t PAGE_WORD_COUNT = sizeof PAGE_WORDS / sizeof PAGE_WORDS[0];
