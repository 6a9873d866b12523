// What the page says of the file shown: its source, whether it is valid,
// its report, and what changed since the copy before.

import { by_id, cell, element, make_table } from "./elements.js";
import { as_shown, overall_list, show_figures } from "./figures.js";
import { address, c_text, constants, core, cp932 } from "./module.js";
import { codes, fill, language, sentences, words } from "./words.js";

// Files of other kinds a player may give by mistake, by how they begin.
const FOREIGN = [["png", "\x89PNG\r\n\x1a\n"], ["jpeg", "\xff\xd8\xff"], ["gif", "GIF8"],
    ["zip", "PK\x03\x04"], ["pdf", "%PDF-"], ["riff", "RIFF"], ["sevenzip", "7z\xbc\xaf'\x1c"],
    ["rar", "Rar!\x1a\x07"], ["mz", "MZ"]];

export function source_line(entry) {
    return words.file + ": " + entry.name + " (" + entry.size + " " + words.bytes + ")";
}

export function foreign_kind(bytes) {
    const found = FOREIGN.find(([, start]) => bytes.length >= start.length &&
        Array.from(start).every((c, i) => bytes[i] === c.charCodeAt(0)));
    return found && found[0];
}

// Whether the copy in `which` is valid, else why not (the core's line) and
// that the figures are then the default ones; a file of another kind is
// named as such, with the check in a detail line.
export function reason_lines(which, entry) {
    if (entry.error !== undefined) {
        return [sentences(words[constants.unreadable] + " " + entry.error, words.defaults), ""];
    }
    if (entry.reason === "valid") {
        return [words.file_valid, ""];
    }
    const check = c_text(core.check_line(which, language));
    const kind = foreign_kind(entry.bytes);
    if (kind) {
        return [sentences(fill("not_rating", words[kind]), words.defaults), words.check + " " + check];
    }
    return [words.file_invalid + " " + check + words.sentence_end + words.defaults, ""];
}

// "before → after (change)" for a figure that changed, the value alone for
// one that did not.
function change_text(before, after, change) {
    return change === "0" ? after : before + " → " + after + " (" + change + ")";
}

// What changed from the snapshot before (its copy `before_entry`, its
// record `before`) to the one shown (`after`, with each slot's change),
// as the step to it says (`step`, its row); nothing without one before.
export function show_changes(before_entry, before, after, step) {
    const box = by_id("changes");
    box.hidden = before_entry === null;
    if (before_entry === null) {
        return;
    }
    by_id("earlier-source").textContent = fill("compared", before_entry.name);
    const list = by_id("change-list");
    list.replaceChildren();
    if (step.step === "restart") {
        list.append(element("p", { id: "change-summary" }, words.restarted));
        return;
    }
    if (!step.changed) {
        list.append(element("p", { id: "change-summary" }, words.no_change));
        return;
    }
    const was = before.overall;
    const now = after.overall;
    const summary = overall_list((name) => {
        const change = step.change[name];
        return [change_text(as_shown(was, name), as_shown(now, name), change), { "data-change": change }];
    });
    summary.id = "change-summary";
    list.append(summary);

    const table = make_table(null, ["character", ...codes("slot")].map((name) => words[name]));
    after.slots.forEach((slot, index) => {
        if (!slot.changed) {
            return;
        }
        const row = element("tr", { "data-slot": String(slot.slot) });
        row.append(element("th", { scope: "row", lang: "ja" }, slot.name));
        for (const name of codes("slot")) {
            const change = slot.change[name];
            cell(table, row, name, change_text(String(before.slots[index][name]), String(slot[name]), change),
                { "data-change": change });
        }
        table.tBodies[0].append(row);
    });
    list.append(table);
}

// The report of file `which` and the figures of `record`, the same file's.
export function show_report(which, record) {
    const length = core.build_report_text(which);
    by_id("report").textContent =
        cp932.decode(new Uint8Array(core.memory.buffer, address.report_text, length));
    show_figures(record);
}

// What the page says of the file shown, for the text copied of it too.
export let verdict = { code: "none", line: "", detail: "" };

export function set_reason(code, line, detail) {
    verdict = { code, line, detail };
    const reason = by_id("reason");
    reason.textContent = line;
    reason.dataset.code = code;
    const more = by_id("reason-detail");
    more.textContent = detail;
    more.hidden = detail === "";
}

export function entry_code(entry) {
    return entry.error !== undefined ? constants.unreadable : entry.reason;
}
