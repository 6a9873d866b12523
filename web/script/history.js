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
    return count;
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

function show_history(count) {
    document.getElementById("history-view").hidden = false;
    const list = [];
    for (let i = 0; i < count; ++i) {
        list.push(snapshot(i));
    }
    show_charts(list);
    const names = slots(SHOWN).map((slot) => slot.name);
    const columns = whole_columns();
    const table = make_table("history", ["time", ...columns, "change", "played"].map((name) => words[name]));
    const body = table.tBodies[0];
    list.forEach((figures, i) => {
        const [kind, change, played] = step_texts(i, names);
        const row = element("tr", { "data-time": figures.time, "data-step": kind,
            "data-file": snapshot_entry(i).name });
        row.append(element("th", { scope: "row" }, local_time(figures.seconds)));
        for (const name of columns) {
            cell(table, row, name, String(figures[name]) + (name === "win_rate" ? "%" : ""));
        }
        cell(table, row, "change", change, { class: "words" });
        cell(table, row, "played", played, { class: "words", lang: "ja" });
        body.append(row);
    });
    document.getElementById("history-box").replaceChildren(table);
}

// The history as CSV, as the core writes it, saved as a file.
function save_csv() {
    const parts = [];
    core.history_csv_begin();
    for (let length; (length = core.history_csv_next()) > 0;) {
        parts.push(new Uint8Array(core.memory.buffer, core.csv_text(), length).slice());
    }
    const link = element("a", { download: "quillmere-history.csv" });
    link.href = URL.createObjectURL(new Blob(parts, { type: "text/csv" }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
