// The history of many copies: taking them into the module, the copies
// passed over, the table and its CSV.

let offered = []; // the entries offered to the module's history, in order

// Takes every copy into the module's history, in storage the page grows the
// module's memory for; returns the number of snapshots.
function build_history() {
    const names = entries.map((entry) => encoder.encode(entry.name));
    const room = names.reduce((sum, name) => sum + name.length, 0);
    make_room(core.history_end(entries.length, room));
    core.history_begin(entries.length, room);
    offered = [];
    entries.forEach((entry, i) => {
        entry.standing = false;
        entry.skip = entry.error === undefined ? null : ["unreadable", words.unreadable + " " + entry.error];
        if (entry.error !== undefined) {
            return;
        }
        offered.push(entry);
        put_bytes(core.file_bytes(SHOWN), entry.bytes);
        put_bytes(core.copy_name(), names[i]);
        const outcome = core.history_offer(SHOWN, entry.bytes.length, names[i].length,
            BigInt(Math.floor(entry.time / 1000)));
        if (outcome !== 0) {
            const kind = foreign_kind(entry.bytes);
            entry.skip = [c_text(core.skip_code()),
                (kind ? fill("not_rating", words[kind]) + " " : "") + c_text(core.skip_line(language))];
        }
    });
    const count = core.history_order();
    for (let i = 0; i < count; ++i) {
        snapshot_entry(i).standing = true;
    }
    name_copies(offered.filter((entry) => !entry.standing && !entry.skip));
    return count;
}

// Copies taken but not standing hold the same bytes as a snapshot, which
// stands for them: each is passed over, named with the one it equals.
function name_copies(copies) {
    if (copies.length === 0) {
        return;
    }
    const as_text = (entry) => String.fromCharCode.apply(null, entry.bytes);
    const standing = new Map(offered.filter((entry) => entry.standing).map((entry) => [as_text(entry), entry]));
    for (const entry of copies) {
        entry.skip = ["same_bytes", fill("same_bytes", standing.get(as_text(entry)).name)];
    }
}

// The copy that snapshot i of the history is.
function snapshot_entry(i) {
    return offered[core.history_source(i)];
}

// The copies passed over, each with why.
function show_skipped() {
    const list = document.getElementById("skipped");
    list.replaceChildren();
    for (const entry of entries.filter((entry) => entry.skip)) {
        list.append(element("li", { "data-code": entry.skip[0] }, entry.name + ": " + entry.skip[1]));
    }
    list.hidden = list.childElementCount === 0;
    if (!list.hidden) {
        list.prepend(element("li", {}, words.skipped + ":"));
    }
}

// The whole record's figures of snapshot i of the history.
function snapshot(i) {
    core.history_figures(i);
    return Object.assign(overall_of(SNAPSHOT), {
        time: c_text(core.history_time_text(i)),
        seconds: Number(core.history_time(i)),
    });
}

// The rating of shown slot `shown` in snapshot i.
function snapshot_rating(i, shown) {
    core.history_figures(i);
    return c_text(core.figure(SNAPSHOT, 1 + shown, fields.findIndex((field) => field.slot === "rating")));
}

function local_time(seconds) {
    const date = new Date(seconds * 1000);
    const two = (n) => String(n).padStart(2, "0");
    return date.getFullYear() + "-" + two(date.getMonth() + 1) + "-" + two(date.getDate()) + " " +
        two(date.getHours()) + ":" + two(date.getMinutes());
}

// What changed in step i of the history, and the characters played.
function step_texts(i, names) {
    const kind = core.history_step(i);
    if (kind === 0) {
        return ["first", "", ""];
    }
    if (kind === 2) {
        return ["restart", words.restart, ""];
    }
    const change = ["battles", "wins", "average"].map((name) => words[name] + " " +
        c_text(core.change(0, fields.findIndex((field) => field.whole === name))));
    const played = [];
    for (let k = 0; k < core.step_played_count(); ++k) {
        played.push(names[core.step_played_shown(k)] + " " + c_text(core.step_played_rating(k)));
    }
    return ["change", change.join(words.separator), played.join(words.separator)];
}

// A long table lays out only the rows in view and a screenful either side;
// the rest are counted (aria-rowcount) and each row says where it stands
// (aria-rowindex), so every row is reachable however long the table is.
// Each: {table, count, make(k) the row at place k, step the height of one
// row, from and to the rows laid out}.
let windows = [];
let history_view = null; // the history's table

function windowed(table, count, make) {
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

function show_history(count) {
    document.getElementById("history-view").hidden = false;
    const list = [];
    for (let i = 0; i < count; ++i) {
        list.push(snapshot(i));
    }
    core.history_evening();
    show_charts(list);
    const names = slots(SHOWN).map((slot) => slot.name);
    const columns = whole_columns();
    const table = make_table("history", ["time", ...columns, "change", "played"].map((name) => words[name]));
    table.prepend(element("caption", {}, fill("newest_first", fill("times_in", zone_name(list[count - 1].seconds)))));
    history_view = windowed(table, count, (k) => {
        const i = count - 1 - k;
        const figures = list[i];
        const [kind, change, played] = step_texts(i, names);
        const row = element("tr", { "data-time": figures.time, "data-step": kind,
            "data-file": snapshot_entry(i).name });
        row.append(element("th", { scope: "row" }, local_time(figures.seconds)));
        for (const name of columns) {
            cell(table, row, name, String(figures[name]) + (name === "win_rate" ? "%" : ""));
        }
        cell(table, row, "change", change, { class: "words" });
        cell(table, row, "played", played, { class: "words", lang: "ja" });
        return row;
    });
    document.getElementById("history-box").replaceChildren(table);
    show_evening(list);
    lay_out_all();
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

function ask_layout(measure) {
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
        parts.push(new Uint8Array(core.memory.buffer, core.csv_text(), length).slice());
    }
    return parts;
}

// The history's CSV or the sessions', saved as a file.
function save_csv(name, begin, next) {
    const parts = csv_parts(begin, next);
    const link = element("a", { download: name });
    link.href = URL.createObjectURL(new Blob(parts, { type: "text/csv" }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
