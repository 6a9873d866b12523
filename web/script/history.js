// The history of many copies: taking them into the module, the copies
// passed over, the table and its CSV.

let offered = []; // the entries offered to the module's history, in order
let rows = []; // each snapshot's row (read_row), in the history's order

// Takes every copy into the module's history, in storage the page grows the
// module's memory for, and reads each snapshot's row, in the pieces of
// `slices`; returns the number of snapshots, or null when a later update
// took over.
async function build_history(slices) {
    const names = entries.map((entry) => encoder.encode(entry.name));
    const room = names.reduce((sum, name) => sum + name.length, 0);
    make_room(core.history_end(entries.length, room));
    core.history_begin(entries.length, room);
    offered = [];
    for (let i = 0; i < entries.length; ++i) {
        const entry = entries[i];
        entry.standing = false;
        entry.skip = entry.error === undefined ? null : ["unreadable", words.unreadable + " " + entry.error];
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
                (kind ? fill("not_rating", words[kind]) + " " : "") + c_text(core.skip_line(language))];
        }
        if (slices.due() && !await slices.turn()) {
            return null;
        }
    }
    const count = core.history_order();
    rows = [];
    for (let i = 0; i < count; ++i) {
        core.snapshot_row(i);
        rows.push(read_row());
        snapshot_entry(i).standing = true;
        if (slices.due() && !await slices.turn()) {
            return null;
        }
    }
    return count;
}

// The copy that snapshot i of the history is.
function snapshot_entry(i) {
    return offered[rows[i].source];
}

// Snapshot i's whole record and slots, each slot with its change since
// the one before.
function snapshot_record(i) {
    core.snapshot_slots(i);
    return { overall: rows[i].overall, slots: read_slots() };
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

function local_time(seconds) {
    const date = new Date(seconds * 1000);
    const two = (n) => String(n).padStart(2, "0");
    return date.getFullYear() + "-" + two(date.getMonth() + 1) + "-" + two(date.getDate()) + " " +
        two(date.getHours()) + ":" + two(date.getMinutes());
}

// What changed in a snapshot's step, and the characters played.
function step_texts(row, names) {
    if (row.step !== "change") {
        return [row.step === "restart" ? words.restart : "", ""];
    }
    const change = ["battles", "wins", "average"].map((name) => words[name] + " " + signed_text(row.change[name]));
    const played = row.played.map((slot) => names[slot.shown] + " " + signed_text(slot.rating));
    return [change.join(words.separator), played.join(words.separator)];
}

// The history's table and charts; `latest` the slots of the snapshot shown.
// The table's rows are added in the pieces of `slices`; false when a later
// update took over.
async function show_history(latest, slices) {
    // The charts alone in a piece: they are drawn at once.
    if (!await slices.turn()) {
        return false;
    }
    document.getElementById("history-view").hidden = false;
    show_charts(rows, latest);
    const names = shown_slots.map((slot) => slot.name);
    const columns = whole_columns();
    const table = make_table("history", ["time", ...columns, "change", "played"].map((name) => words[name]));
    const body = table.tBodies[0];
    document.getElementById("history-box").replaceChildren(table);
    for (let i = 0; i < rows.length; ++i) {
        const figures = rows[i];
        const [change, played] = step_texts(figures, names);
        const row = element("tr", { "data-time": figures.time, "data-step": figures.step,
            "data-file": snapshot_entry(i).name });
        row.append(element("th", { scope: "row" }, local_time(figures.seconds)));
        for (const name of columns) {
            cell(table, row, name, String(figures.overall[name]) + (name === "win_rate" ? "%" : ""));
        }
        cell(table, row, "change", change, { class: "words" });
        cell(table, row, "played", played, { class: "words", lang: "ja" });
        body.append(row);
        if (slices.due() && !await slices.turn()) {
            return false;
        }
    }
    return true;
}

// The history as CSV, as the core writes it, saved as a file.
function save_csv() {
    const parts = [];
    core.history_csv_begin();
    for (let length; (length = core.history_csv_next()) > 0;) {
        parts.push(new Uint8Array(core.memory.buffer, address.csv_text, length).slice());
    }
    const link = element("a", { download: "quillmere-history.csv" });
    link.href = URL.createObjectURL(new Blob(parts, { type: "text/csv" }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
