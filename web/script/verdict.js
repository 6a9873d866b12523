// What the page says of the file shown: its source, whether it is valid,
// its report, and what changed since the copy before.

// Files of other kinds a player may give by mistake, by how they begin.
const FOREIGN = [["png", "\x89PNG\r\n\x1a\n"], ["jpeg", "\xff\xd8\xff"], ["gif", "GIF8"],
    ["zip", "PK\x03\x04"], ["pdf", "%PDF-"], ["riff", "RIFF"], ["sevenzip", "7z\xbc\xaf'\x1c"],
    ["rar", "Rar!\x1a\x07"], ["mz", "MZ"]];

function source_line(entry) {
    return words.file + ": " + entry.name + " (" + entry.size + " " + words.bytes + ")";
}

function foreign_kind(bytes) {
    const found = FOREIGN.find(([, start]) => bytes.length >= start.length &&
        Array.from(start).every((c, i) => bytes[i] === c.charCodeAt(0)));
    return found && found[0];
}

// Whether the copy in `which` is valid, else why not (the core's line) and
// that the figures are then the default ones; a file of another kind is
// named as such, with the check in a detail line.
function reason_lines(which, entry) {
    if (entry.error !== undefined) {
        return [words.unreadable + " " + entry.error + " " + words.defaults, ""];
    }
    if (entry.reason === 0) {
        return [words.file_valid, ""];
    }
    const check = c_text(core.check_line(which, language));
    const kind = foreign_kind(entry.bytes);
    if (kind) {
        return [fill("not_rating", words[kind]) + " " + words.defaults, words.check + " " + check];
    }
    return [words.file_invalid + " " + check + words.sentence_end + words.defaults, ""];
}

// "before → after (change)" for a figure that changed, the value alone for
// one that did not.
function change_text(before, after, change) {
    return change === "0" ? after : before + " → " + after + " (" + change + ")";
}

// The difference of two rates as shown ("57.94"), in their own decimals.
function rate_change(before, after) {
    const hundredths = (text) => BigInt(text.replace(".", ""));
    const difference = hundredths(after) - hundredths(before);
    const digits = (difference < 0n ? -difference : difference).toString().padStart(3, "0");
    const text = digits.slice(0, -2) + "." + digits.slice(-2);
    return difference === 0n ? "0" : (difference < 0n ? "-" : "+") + text;
}

function show_changes(before_entry, restart) {
    const box = document.getElementById("changes");
    box.hidden = before_entry === null;
    if (before_entry === null) {
        return;
    }
    document.getElementById("earlier-source").textContent = fill("compared", before_entry.name);
    const list = document.getElementById("change-list");
    list.replaceChildren();
    if (restart) {
        list.append(element("p", { id: "change-summary" }, words.restarted));
        return;
    }
    if (core.compare_files() === 0) {
        list.append(element("p", { id: "change-summary" }, words.no_change));
        return;
    }
    const was = overall_of(BEFORE);
    const now = overall_of(SHOWN);
    const field_of = (name) => fields.findIndex((field) => field.whole === name || field.slot === name);
    const summary = overall_list((name) => {
        if (name === "win_rate") {
            const rate = rate_change(was.win_rate, now.win_rate);
            return [change_text(was.win_rate + "%", now.win_rate + "%", rate), { "data-change": rate }];
        }
        const change = c_text(core.change(0, field_of(name)));
        return [change_text(String(was[name]), String(now[name]), change), { "data-change": change }];
    });
    summary.id = "change-summary";
    list.append(summary);

    const before_slots = slots(BEFORE);
    const after_slots = slots(SHOWN);
    const table = make_table(null, ["character", ...codes("slot")].map((name) => words[name]));
    for (let index = 0; index < core.shown_slot_count(); ++index) {
        if (core.changed(1 + index) === 0) {
            continue;
        }
        const row = element("tr", { "data-slot": String(core.shown_slot(index)) });
        row.append(element("th", { scope: "row", lang: "ja" }, after_slots[index].name));
        for (const name of codes("slot")) {
            const change = c_text(core.change(1 + index, field_of(name)));
            cell(table, row, name, change_text(String(before_slots[index][name]), String(after_slots[index][name]), change),
                { "data-change": change });
        }
        table.tBodies[0].append(row);
    }
    list.append(table);
}

function show_report(which) {
    const length = core.build_report_text(which);
    document.getElementById("report").textContent =
        cp932.decode(new Uint8Array(core.memory.buffer, core.report_text(), length));
    show_figures(which);
}

function set_reason(code, line, detail) {
    const reason = document.getElementById("reason");
    reason.textContent = line;
    reason.dataset.code = code;
    const more = document.getElementById("reason-detail");
    more.textContent = detail;
    more.hidden = detail === "";
}

function entry_code(entry) {
    return entry.error !== undefined ? "unreadable" : c_text(core.reason_code(entry.reason));
}
