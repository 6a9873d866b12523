// The page: reads the first bytes of rating files on this device, hands them
// to the core in the WebAssembly module, and shows what the core makes of
// them: the report, whether a file is valid, the figures as pictures, what
// changed since the copy before, and the history of many copies. Nothing is
// loaded or sent anywhere; copies are kept in the browser's own database
// only when the player asks.
//
// This part: start-up, and update(), which shows what the copies taken in
// make, judging the files just chosen.

import { by_id, set_busy } from "./elements.js";
import { copy_text } from "./figures.js";
import { accept_drops, in_folder } from "./files.js";
import { follow } from "./follow.js";
import { ask_layout, build_history, forget_history_view, rows, save_csv, show_history, show_skipped,
    snapshot_entry, snapshot_record } from "./history.js";
import { SHOWN, core, file_record, load_bytes, start_module } from "./module.js";
import { work_slices } from "./pieces.js";
import { remembering, restore, save, set_remembering } from "./storage.js";
import { entry_code, reason_lines, set_reason, show_changes, show_report, source_line } from "./verdict.js";
import { LANGUAGES, fill, language, learn_words, sentences, words } from "./words.js";

export let entries = []; // the copies shown: {name, size, time (ms), bytes, error}

// The copies shown are these, as restored from the browser's database.
export function set_entries(list) {
    entries = list;
}

let drawing = 0; // the latest update; older ones stop at their next turn

// Shows what the copies taken in make: the files just chosen are the ones
// judged (their verdict, report and figures); copies remembered from before
// only join the history. Copies restored alone are judged as a whole: the
// latest of them is shown. Works in pieces; false when a later update took
// over.
export async function update() {
    const mine = ++drawing;
    set_busy(true);
    by_id("shown").hidden = entries.length === 0;
    by_id("history-view").hidden = true;
    by_id("charts").replaceChildren();
    by_id("history-box").replaceChildren();
    by_id("sessions-box").replaceChildren();
    by_id("skipped").hidden = by_id("skipped-title").hidden = true;
    by_id("copy-shown").hidden = true;
    by_id("copy-state").textContent = "";
    forget_history_view();
    if (entries.length === 0) {
        by_id("source").textContent = "";
        by_id("changes").hidden = true;
        set_reason("none", words.no_file, "");
    } else if (entries.length === 1) {
        const entry = entries[0];
        show_file(entry);
        entry.standing = entry.reason === "valid" && entry.error === undefined;
    } else {
        const slices = work_slices(() => mine === drawing);
        const count = await build_history(slices);
        if (count === null) {
            return false;
        }
        show_skipped();
        const chosen = entries.some((entry) => entry.chosen) ? entries.filter((entry) => entry.chosen) : entries;
        const [judged, entry] = judged_snapshot(chosen);
        let record = null;
        if (judged >= 0) {
            record = show_snapshot(entry, judged, count);
        } else if (chosen.length === 1) {
            show_file(chosen[0]);
        } else {
            by_id("source").textContent = fill("files_count", chosen.length);
            load_bytes(SHOWN, new Uint8Array(0));
            set_reason(chosen[0].skip[0], sentences(words.none_valid, words.defaults), "");
            show_report(SHOWN, file_record(SHOWN));
            show_changes(null);
        }
        if (count > 1 && !await show_history((record || snapshot_record(count - 1)).slots, slices)) {
            return false;
        }
    }
    set_busy(false);
    if (remembering) {
        save();
    }
    return true;
}

// The copies just taken in, after the copies `kept`: they are the ones
// judged.
export function judge(copies, kept) {
    for (const entry of entries) {
        entry.chosen = false;
    }
    for (const entry of copies) {
        entry.chosen = true;
    }
    entries = kept.concat(copies);
    return update();
}

// A file judged alone: its check, and its report and figures (the
// defaults when it is not valid).
function show_file(entry) {
    entry.reason = load_bytes(SHOWN, entry.bytes);
    by_id("source").textContent = source_line(entry);
    const [line, detail] = reason_lines(SHOWN, entry);
    set_reason(entry_code(entry), line, detail);
    show_report(SHOWN, file_record(SHOWN));
    show_changes(null);
}

// The snapshot the latest of the chosen copies is, and that copy; -1 when
// none is valid. A copy with the bytes of a snapshot is that snapshot.
function judged_snapshot(chosen) {
    let judged = -1;
    let entry = null;
    for (const copy of chosen) {
        const snapshot = copy.standing ? copy : copy.same;
        if (snapshot && snapshot.snapshot > judged) {
            [judged, entry] = [snapshot.snapshot, copy];
        }
    }
    return [judged, entry];
}

// Snapshot `judged` of `count`, valid, shown as the copy `entry`, with
// what changed since the snapshot before it; returns its record.
function show_snapshot(entry, judged, count) {
    core.snapshot_image(SHOWN, judged);
    by_id("source").textContent = (count > 1 && judged === count - 1 ?
        fill("latest", count) + " " : "") + source_line(entry);
    set_reason("valid", words.file_valid, "");
    const record = snapshot_record(judged);
    show_report(SHOWN, record);
    if (judged > 0) {
        show_changes(snapshot_entry(judged - 1), snapshot_record(judged - 1), record, rows[judged]);
    } else {
        show_changes(null);
    }
    return record;
}

async function start() {
    await start_module();
    learn_words();
    document.documentElement.lang = LANGUAGES[language];
    document.title = words.title;
    for (const node of document.querySelectorAll("[data-word]")) {
        node.textContent = words[node.dataset.word];
    }
    accept_drops(by_id("drop-file"), by_id("file"), (files) => files);
    const folder = by_id("folder");
    if ("webkitdirectory" in folder) {
        by_id("drop-folder").hidden = false;
        accept_drops(by_id("drop-folder"), folder, in_folder);
    }
    if (typeof window.showOpenFilePicker === "function") {
        by_id("following").hidden = false;
        by_id("follow").onclick = follow;
    }
    by_id("remember").onchange = (event) => set_remembering(event.target.checked);
    by_id("forget").onclick = () => set_remembering(false, true);
    by_id("history-csv").onclick = () => save_csv("quillmere-history.csv",
        core.history_csv_begin, core.history_csv_next);
    by_id("sessions-csv").onclick = () => save_csv("quillmere-sessions.csv",
        core.sessions_csv_begin, core.sessions_csv_next);
    by_id("copy-text").onclick = copy_text;
    addEventListener("scroll", () => ask_layout(false), { passive: true });
    addEventListener("resize", () => ask_layout(true));
    await update();
    await restore();
}

// Without the module there are no words either: the browser's own message
// is all the page can show.
start().catch((error) => {
    by_id("reason").textContent = String(error);
    set_busy(false);
});
