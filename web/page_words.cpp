#include "web/page_words.h"

// clang-format off
constinit const WordRow PAGE_WORDS[PAGE_WORD_COUNT] = {
    // Headings, the choosers and the controls beside them.
    {"title", {"Quillmere: the rating record", "Quillmere: 対戦成績"}},
    {"lead", {
        "Shows the record kept in a Rating.sav file. The file is read on this device and sent nowhere.",
        "Rating.sav に記録された成績を表示します。ファイルはこの端末の中で読まれ、どこにも送られません。"}},
    {"where", {
        "Rating.sav lies in the folder that holds quillmere.exe: the window program reads it there.",
        "Rating.sav は quillmere.exe のあるフォルダーにあります（ウィンドウのプログラムもそこから読みます）。"}},
    {"files", {"Rating files", "レーティングファイル"}},
    {"choose", {"Choose one or more files, or drop files or a folder here", "ファイルを選ぶ（複数可）か、ファイルやフォルダーをここにドロップ"}},
    {"folder", {"A folder of copies", "コピーのフォルダー"}},
    {"choose_folder", {"Choose a folder: its .sav files are read", "フォルダーを選ぶ（中の .sav ファイルを読みます）"}},
    {"files_count", {"%s files", "%s 個のファイル"}},
    {"remember", {"Remember on this device", "この端末に記憶する"}},
    {"forget", {"Forget what is remembered", "記憶を消す"}},
    {"forget_question", {"Forget the %s snapshots kept on this device?", "この端末に記憶した %s 個のスナップショットを消しますか？"}},
    {"forget_yes", {"Forget them", "消す"}},
    {"forget_no", {"Keep them", "残す"}},
    {"forgot", {"Forgot %s snapshots: nothing is kept on this device now.", "%s 個のスナップショットを消しました。この端末には何も残っていません。"}},
    {"kept_still", {"Nothing was forgotten: %s snapshots stay kept.", "何も消していません（%s 個のスナップショットを残しています）。"}},
    {"kept_unshown", {"Nothing new will be kept; the %s snapshots kept stay, and come back when Remember is ticked.",
                      "これからは記憶しません。記憶した %s 個のスナップショットは残り、記憶するを選ぶと戻ります。"}},
    {"nothing_kept", {"Nothing is kept on this device.", "この端末には何も記憶していません。"}},
    {"copy_text", {"Copy as text", "テキストでコピー"}},
    {"copied", {"Copied: these lines are on the clipboard.", "コピーしました（次の行がクリップボードにあります）。"}},
    {"not_copied", {"The browser did not allow copying: select the lines below.", "ブラウザーがコピーを許可しませんでした。下の行を選択してください。"}},
    {"remember_note", {
        "Kept only in this browser's own storage, never sent. A page opened from disk shares that storage with every other page opened from disk in this browser.",
        "このブラウザーの保存領域にだけ保存し、送信はしません。ディスクから開いたページは、このブラウザーでディスクから開いた他のすべてのページと保存領域を共有します。"}},
    {"follow", {"Follow a file while playing", "プレイ中のファイルを追う"}},
    {"stop", {"Stop following", "追うのをやめる"}},
    {"following", {"Reading %s again every few seconds.", "%s を数秒ごとに読み直しています。"}},
    {"waiting", {"Waiting: %s is not valid now (being written?).", "待機中: %s は今は無効です（書き込み中？）。"}},
    {"file", {"Rating file", "レーティングファイル"}},
    {"bytes", {"bytes", "バイト"}},
    {"report", {"Report", "レポート"}},
    {"record", {"Record", "成績"}},
    // Whether the file shown is valid, and the copies passed over.
    {"no_file", {"No file chosen yet.", "まだファイルが選ばれていません。"}},
    {"file_valid", {"The file is valid.", "ファイルは有効です。"}},
    {"file_invalid", {"The file is not valid:", "ファイルは無効です:"}},
    {"defaults", {"The figures shown are the defaults.", "表示しているのは既定の値です。"}},
    {"latest", {"The latest of %s snapshots:", "%s 個のスナップショットのうち最新:"}},
    {"none_valid", {"None of the files is a valid rating file.", "有効なレーティングファイルがありません。"}},
    {"skipped", {"Passed over", "読み飛ばしたファイル"}},
    // A file of another kind, by how it begins.
    {"not_rating", {"This is not a rating file: it begins as %s does.", "レーティングファイルではありません（%sの形式で始まっています）。"}},
    {"check", {"The check:", "検査:"}},
    {"png", {"a PNG image", "PNG 画像"}},
    {"jpeg", {"a JPEG image", "JPEG 画像"}},
    {"gif", {"a GIF image", "GIF 画像"}},
    {"zip", {"a ZIP archive", "ZIP 書庫"}},
    {"pdf", {"a PDF document", "PDF 文書"}},
    {"riff", {"a RIFF file (sound, video, WebP)", "RIFF（音声・動画・WebP）"}},
    {"sevenzip", {"a 7z archive", "7z 書庫"}},
    {"rar", {"a RAR archive", "RAR 書庫"}},
    {"mz", {"a Windows program", "Windows のプログラム"}},
    // The figures' table, pictures and legend.
    {"character", {"Character", "キャラクター"}},
    {"other", {"Not won, lost or drawn", "勝敗・引き分け以外"}},
    {"share", {"Share", "割合"}},
    {"base_rating", {"Base rating", "基準RP"}},
    {"above", {"Rating above the base rating", "基準RPより上"}},
    {"below", {"Rating below the base rating", "基準RPより下"}},
    {"bars", {"Bars", "バー"}},
    {"scale", {
        "Bars: battles on one scale (0 to %s); rating from %s to %s, base line %s.",
        "バー: 対戦数は共通の目盛り（0〜%s）、RP は %s〜%s、基準線 %s。"}},
    // What changed since the snapshot before.
    {"changes", {"Changes since the snapshot before", "前のスナップショットからの変化"}},
    {"compared", {"Compared with the snapshot before it: %s.", "比較の相手: 前のスナップショット %s。"}},
    {"restarted", {
        "Restart: a count went down (a fresh file) or a backup came back.",
        "リスタート: 数が減りました（新しいファイルか、戻したバックアップ）。"}},
    // The history.
    {"history", {"History", "履歴"}},
    {"rating_chart", {"Rating over time", "RP の推移"}},
    {"rate_chart", {"Win rate over time (%)", "勝率の推移（%）"}},
    {"shown_character", {"Character in the chart", "グラフのキャラクター"}},
    {"none", {"None", "なし"}},
    {"times_in", {"times in %s", "時刻は %s"}},
    {"newest_first", {"The newest first; %s.", "新しい順。%s。"}},
    {"snapshots_title", {"Every snapshot", "すべてのスナップショット"}},
    {"sessions_title", {"Sessions", "セッション"}},
    {"sessions_note", {
        "A session ends where more than %g pass before the next snapshot.",
        "次のスナップショットまで %gを超えて空いたところでセッションが終わります。"}},
    {"save_sessions_csv", {"Save the sessions as CSV", "セッションを CSV で保存"}},
    {"same_bytes", {"holds the same bytes as %s, which stands for it.", "%s と同じ内容です（そちらを使います）。"}},
    {"points", {
        "%s snapshots from %s to %s; every figure is in the table below.",
        "%s 個のスナップショット（%s〜%s）。すべての数値は下の表にあります。"}},
    {"save_csv", {"Save the history as CSV", "履歴を CSV で保存"}},
    // While many files are read.
    {"reading", {"Reading %s of %s files", "ファイルを読み込み中: %s / %s"}},
    {"reading_files", {"Reading the files…", "ファイルを読み込み中…"}},
    {"showing", {"Showing what %s files hold…", "%s 個のファイルの内容を表示中…"}},
    // After a sentence that another follows.
    {"sentence_end", {". ", "。"}},
    {"streak_note", {"wins (+) or losses (-) in a row to the latest snapshot", "最新のスナップショットまでの連勝（+）・連敗（-）"}},
    {"longest_note", {"the most wins in a row in the history, from its first to its last win", "履歴の中で最も長い連勝（最初と最後の勝利の時刻）"}},
    {"peak_note", {"the highest rating reached by play, first held then", "対戦で到達した最高のレーティングと、最初に達した時刻"}},
};
// clang-format on
