// The history of many copies: taking them into the module, the copies
// passed over, the table and its CSV.

import { show_charts, two, zone_name } from "./charts.js";
import { by_id, cell, element, make_table } from "./elements.js";
import { show_evening } from "./evening.js";
import { as_shown } from "./figures.js";
import { entries } from "./main.js";
import { SHOWN, address, c_text, constants, core, encoder, make_room, put_bytes, read_row,
    read_slots } from "./module.js";
import { foreign_kind } from "./verdict.js";
import { fill, language, sentences, shown_slots, whole_figures, words } from "./words.js";

let offered = []; // the entries offered to the module's history, in order
export let rows = []; // each snapshot's row (read_row), in the history's order

// Takes every copy into the module's history, in storage the page grows the
// module's memory for, and reads each snapshot's row, in the pieces of
// `slices`; returns the number of snapshots, or null when a later update
// took over.
export async function build_history(slices) {
    const names = entries.map((entry) => encoder.encode(entry.name));
    const room = names.reduce((sum, name) => sum + name.length, 0);
    make_room(core.history_end(entries.length, room));
    core.history_begin(entries.length, room);
    offered = [];
    for (let i = 0; i < entries.length; ++i) {
        const entry = entries[i];
        entry.standing = false;
        entry.same = null;
        entry.skip = entry.error === undefined ? null : [constants.unreadable, words[constants.unreadable] + " " + entry.error];
        if (entry.error !== undefined) {
            continue;
        }
        offered.push(entry);
        put_bytes(address.file_bytes[SHOWN], entry.bytes);
        put_bytes(address.copy_name, names[i]);
        const outcome = c_text(core.history_offer(SHOWN, entry.bytes.length, names[i].length,
            BigInt(Math.floor(entry.time / 1000))));
        if (outcome !== "taken") {
            const kind = foreign_kind(entry.bytes);
            entry.skip = [c_text(core.skip_code()),
                kind ? sentences(fill("not_rating", words[kind]), words.check + " " + c_text(core.skip_line(language))) :
                    c_text(core.skip_line(language))];
        }
        if (slices.due() && !await slices.turn()) {
            return null;
        }
    }
    const count = core.history_order();
    rows = [];
    for (let i = 0; i < count; ++i) {
        core.snapshot_row(i, language);
        rows.push(read_row());
        const entry = snapshot_entry(i);
        entry.standing = true;
        entry.snapshot = i;
        if (slices.due() && !await slices.turn()) {
            return null;
        }
    }
    name_copies(offered.filter((entry) => !entry.standing && !entry.skip));
    return count;
}

// Copies taken but not standing hold the same bytes as a snapshot, which
// stands for them (`same`): each is passed over, named with the one it
// equals.
function name_copies(copies) {
    if (copies.length === 0) {
        return;
    }
    const as_text = (entry) => String.fromCharCode.apply(null, entry.bytes);
    const standing = new Map(offered.filter((entry) => entry.standing).map((entry) => [as_text(entry), entry]));
    for (const entry of copies) {
        entry.same = standing.get(as_text(entry));
        entry.skip = ["same_bytes", fill("same_bytes", entry.same.name)];
    }
}

// The copy that snapshot i of the history is.
export function snapshot_entry(i) {
    return offered[rows[i].source];
}

// Snapshot i's whole record and slots, each slot with its change since
// the one before.
export function snapshot_record(i) {
    core.snapshot_slots(i);
    return { overall: rows[i].overall, slots: read_slots() };
}

// The copies passed over, each with why.
export function show_skipped() {
    const list = by_id("skipped");
    list.replaceChildren();
    for (const entry of entries.filter((entry) => entry.skip)) {
        list.append(element("li", { "data-code": entry.skip[0] }, entry.name + ": " + entry.skip[1]));
    }
    list.hidden = list.childElementCount === 0;
    const title = by_id("skipped-title");
    title.textContent = words.skipped + ":";
    title.hidden = list.hidden;
}

export function local_time(seconds) {
    const date = new Date(seconds * 1000);
    return date.getFullYear() + "-" + two(date.getMonth() + 1) + "-" + two(date.getDate()) + " " +
        two(date.getHours()) + ":" + two(date.getMinutes());
}

// What changed in a snapshot's step, and the characters played.
function step_texts(row, names) {
    if (row.step !== "change") {
        return [row.step === "restart" ? words.restart : "", ""];
    }
    const played = row.played.map((slot) => names[slot.shown] + " " + slot.change);
    return [row.change_list, played.join(words.separator)];
}

// A long table lays out only the rows in view and a screenful either side;
// the rest are counted (aria-rowcount) and each row says where it stands
// (aria-rowindex), so every row is reachable however long the table is.
// Each: {table, count, make(k) the row at place k, step the height of one
// row, from and to the rows laid out}.
let windows = [];
export let history_view = null; // the history's table

// The history's table is gone once an update begins.
export function forget_history_view() {
    history_view = null;
}

export function windowed(table, count, make) {
    table.setAttribute("aria-rowcount", String(count + 1));
    table.tHead.rows[0].setAttribute("aria-rowindex", "1");
    const view = { table, count, step: 0, from: 0, to: 0, make: (k) => {
        const row = make(k);
        row.setAttribute("aria-rowindex", String(k + 2));
        return row;
    } };
    windows.push(view);
    return view;
}

// The history's table and charts, and the evening's figures; `latest` the
// slots of the snapshot shown. Each in a piece of `slices` of its own;
// false when a later update took over.
export async function show_history(latest, slices) {
    // The charts alone in a piece: they are drawn at once.
    if (!await slices.turn()) {
        return false;
    }
    by_id("history-view").hidden = false;
    core.history_evening();
    if (!await show_charts(rows, latest, slices)) {
        return false;
    }
    const names = shown_slots.map((slot) => slot.name);
    const columns = whole_figures;
    const count = rows.length;
    const table = make_table("history", ["time", ...columns, "change", "played"].map((name) => words[name]));
    table.prepend(element("caption", {}, fill("newest_first", fill("times_in", zone_name(rows[count - 1].seconds)))));
    history_view = windowed(table, count, (k) => {
        const i = count - 1 - k;
        const figures = rows[i];
        const [change, played] = step_texts(figures, names);
        const row = element("tr", { "data-time": figures.time, "data-step": figures.step,
            "data-file": snapshot_entry(i).name });
        row.append(element("th", { scope: "row" }, local_time(figures.seconds)));
        for (const name of columns) {
            cell(table, row, name, as_shown(figures.overall, name));
        }
        cell(table, row, "change", change, { class: "words" });
        cell(table, row, "played", played, { class: "words", lang: "ja" });
        return row;
    });
    by_id("history-box").replaceChildren(table);
    if (!await slices.turn()) {
        return false;
    }
    show_evening(rows);
    lay_out_all();
    return true;
}

function lay_out_all() {
    windows = windows.filter((view) => view.table.isConnected);
    windows.forEach(lay_out);
}

// Lays out the rows of `view` in view, once the rows laid out no longer
// reach a screen beyond it; the first time (or at a new width) measures a
// row.
function lay_out(view) {
    const body = view.table.tBodies[0];
    if (view.count === 0) {
        return;
    }
    if (view.step === 0) {
        body.style.padding = "0";
        body.style.removeProperty("--row");
        const sample = [];
        for (let k = 0; k < Math.min(view.count, 20); ++k) {
            sample.push(view.make(k));
        }
        body.replaceChildren(...sample);
        const height = Math.max(...sample.map((row) => row.getBoundingClientRect().height));
        view.step = height + parseFloat(getComputedStyle(sample[0]).marginBottom);
        body.style.setProperty("--row", height + "px");
        [view.from, view.to] = [0, sample.length];
        // The table has its whole height at once, wherever it is.
        body.style.paddingBottom = (view.count - view.to) * view.step + "px";
    }
    const screen = innerHeight;
    const top = body.getBoundingClientRect().top;
    const first = Math.max(0, Math.floor(-top / view.step));
    const last = Math.min(view.count, Math.ceil((screen - top) / view.step));
    if (view.from <= Math.max(0, first - 5) && view.to >= Math.min(view.count, last + 5)) {
        return;
    }
    view.from = Math.max(0, first - Math.ceil(screen / view.step));
    view.to = Math.min(view.count, Math.max(view.from, last + Math.ceil(screen / view.step)));
    const rows = [];
    for (let k = view.from; k < view.to; ++k) {
        rows.push(view.make(k));
    }
    body.style.paddingTop = view.from * view.step + "px";
    body.style.paddingBottom = (view.count - view.to) * view.step + "px";
    body.replaceChildren(...rows);
}

let layout_asked = false;

export function ask_layout(measure) {
    if (measure) {
        windows.forEach((view) => { view.step = 0; });
    }
    if (!layout_asked) {
        layout_asked = true;
        requestAnimationFrame(() => {
            layout_asked = false;
            lay_out_all();
        });
    }
}

// A CSV as the core writes it, in pieces from `next` after `begin`.
function csv_parts(begin, next) {
    const parts = [];
    begin();
    for (let length; (length = next()) > 0;) {
        parts.push(new Uint8Array(core.memory.buffer, address.csv_text, length).slice());
    }
    return parts;
}

// The history's CSV or the sessions', saved as a file.
export function save_csv(name, begin, next) {
    const parts = csv_parts(begin, next);
    const link = element("a", { download: name });
    link.href = URL.createObjectURL(new Blob(parts, { type: "text/csv" }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
