"use strict";
// The page: reads the first bytes of rating files on this device, hands them
// to the core in the WebAssembly module, and shows what the core makes of
// them: the report, whether a file is valid, the figures as pictures, what
// changed since the copy before, and the history of many copies. Nothing is
// loaded or sent anywhere; copies are kept in the browser's own database
// only when the player asks.

const SHOWN = 0; // the copy shown
const BEFORE = 1; // the one before it, compared with it

// Whose counts a field is named for, as the module numbers them.
const WHOLE_RECORD = 0;
const SLOT = 1;
// figure() of the snapshot the module's history_figures() chose.
const SNAPSHOT = 2;

const SVG = "http://www.w3.org/2000/svg";
const cp932 = new TextDecoder("shift_jis");
const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();
const FOLLOW_SECONDS = 2;

// Files of other kinds a player may give by mistake, by how they begin.
const FOREIGN = [["png", "\x89PNG\r\n\x1a\n"], ["jpeg", "\xff\xd8\xff"], ["gif", "GIF8"],
    ["zip", "PK\x03\x04"], ["pdf", "%PDF-"], ["riff", "RIFF"], ["sevenzip", "7z\xbc\xaf'\x1c"],
    ["rar", "Rar!\x1a\x07"], ["mz", "MZ"]];

let core; // the module's exports
let words = {}; // the page's words in the page's language, by code
let fields = []; // the record's fields in the module's order: {whole, slot}, their words' codes
let language = 0; // 0 English, 1 Japanese, as the module numbers them
let entries = []; // the copies shown: {name, size, time (ms), bytes, error}
let offered = []; // the entries offered to the module's history, in order
let generation = 0; // the latest choice; results of older ones are dropped
let database = null; // the browser's own database, when it opens
let remembering = false;
let following = null; // the file followed: {handle, seen, read, bytes, timer}
let chart_slot = -1; // the shown slot whose rating the chart draws

// The module is kept compressed in the page; the browser inflates it.
async function load_module() {
    const text = atob(document.getElementById("module").textContent.trim());
    const packed = Uint8Array.from(text, (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("deflate"));
    const { instance } = await WebAssembly.instantiate(await new Response(stream).arrayBuffer(), {});
    return instance.exports;
}

// The NUL-terminated text at `address` in the module's memory. Most are
// figures, plain ASCII, read without a decoder: a history reads many.
function c_text(address, decoder = utf8) {
    const memory = new Uint8Array(core.memory.buffer);
    let end = address;
    let ascii = decoder === utf8;
    while (memory[end] !== 0) {
        ascii = ascii && memory[end] < 0x80;
        ++end;
    }
    const bytes = memory.subarray(address, end);
    return ascii ? String.fromCharCode.apply(null, bytes) : decoder.decode(bytes);
}

function put_bytes(address, bytes) {
    new Uint8Array(core.memory.buffer, address, bytes.length).set(bytes);
}

// Grows the module's memory until `end` bytes are there.
function make_room(end) {
    const have = core.memory.buffer.byteLength;
    if (end > have) {
        core.memory.grow(Math.ceil((end - have) / 65536));
    }
}

function page_language() {
    for (const tag of navigator.languages || [navigator.language]) {
        const lower = String(tag).toLowerCase();
        if (lower.startsWith("ja")) {
            return 1;
        }
        if (lower.startsWith("en")) {
            return 0;
        }
    }
    return 0;
}

function load_words() {
    const table = {};
    for (let i = 0; ; ++i) {
        const code = core.page_word_code(i);
        if (code === 0) {
            return table;
        }
        table[c_text(code)] = c_text(core.page_word(i, language));
    }
}

// Each field by the code of the word that names it for the whole record and
// for a shown slot (null for the field a slot never holds).
function load_fields() {
    const code = (field, of) => {
        const address = core.field_code(field, of);
        return address === 0 ? null : c_text(address);
    };
    const list = [];
    for (let field = 0; field < core.count_field_count(); ++field) {
        list.push({ whole: code(field, WHOLE_RECORD), slot: code(field, SLOT) });
    }
    return list;
}

// A word with its blanks (%s) filled in order.
function fill(code, ...values) {
    let next = 0;
    return words[code].replace(/%s/g, () => String(values[next++]));
}

// Copies the bytes in and lets the core check them; returns the reason.
function load_bytes(which, bytes) {
    put_bytes(core.file_bytes(which), bytes);
    return core.load_file(which, bytes.length);
}

// Only the first bytes of a file are ever read, whatever its size.
async function read_copy(file) {
    const entry = { name: file.name, size: file.size, time: file.lastModified, bytes: new Uint8Array(0) };
    try {
        entry.bytes = new Uint8Array(await file.slice(0, core.rating_image_size()).arrayBuffer());
    } catch (error) {
        entry.error = error.message || String(error);
    }
    return entry;
}

async function take(files) {
    if (files.length === 0) {
        return;
    }
    const mine = ++generation;
    set_busy(true);
    show_names(files);
    const read = await Promise.all(files.map(read_copy));
    if (mine !== generation) {
        return;
    }
    // What is remembered stays beside what comes after.
    entries = (remembering ? entries.filter((entry) => entry.standing) : []).concat(read);
    update();
}

function show_names(files) {
    const names = files.map((file) => file.name);
    document.getElementById("chosen").textContent = names.length === 1 ? names[0] :
        fill("files_count", names.length) + ": " + names.slice(0, 4).join(words.separator) +
        (names.length > 4 ? words.separator + "…" : "");
}

// The files directly in a chosen folder whose names end in .sav (any
// case), as the report tool reads a folder.
function in_folder(files) {
    return files.filter((file) => (file.webkitRelativePath || file.name).split("/").length <= 2 &&
        /\.sav$/i.test(file.name));
}

function folder_files(directory) {
    const reader = directory.createReader();
    const found = [];
    return new Promise((resolve, reject) => {
        const next = () => reader.readEntries((batch) => {
            if (batch.length === 0) {
                Promise.all(found.map((entry) => new Promise((done, fail) => entry.file(done, fail))))
                    .then(resolve, reject);
                return;
            }
            found.push(...batch.filter((entry) => entry.isFile && /\.sav$/i.test(entry.name)));
            next();
        }, reject);
        next();
    });
}

// Dropped files, and the .sav files directly in a dropped folder. What the
// drop holds is taken before the first wait: it is gone after the event.
async function dropped(transfer) {
    const items = Array.from(transfer.items || []).filter((item) => item.kind === "file");
    const folders = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry())
        .map((entry) => (entry && entry.isDirectory ? entry : null));
    const plain = items.map((item) => item.getAsFile());
    if (!folders.some((folder) => folder !== null)) {
        return Array.from(transfer.files);
    }
    const files = [];
    for (let i = 0; i < items.length; ++i) {
        if (folders[i] !== null) {
            try {
                files.push(...await folder_files(folders[i]));
            } catch (error) {
                // Listed as a file that could not be read, with the browser's reason.
                files.push({ name: folders[i].name, size: 0, lastModified: 0, slice: () => { throw error; } });
            }
        } else if (plain[i]) {
            files.push(plain[i]);
        }
    }
    return files;
}

function set_busy(busy) {
    document.getElementById("output").setAttribute("aria-busy", busy ? "true" : "false");
}

function element(name, attributes = {}, text) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, value);
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

function svg_element(name, attributes = {}, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, String(value));
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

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

// The codes of the fields a row holds: "whole" or "slot".
function codes(of) {
    return fields.map((field) => field[of]).filter((code) => code !== null);
}

// The figures of row `row` (0 the whole record, 1 + i shown slot i) of file
// `which` (or the snapshot chosen), by their codes.
function counts(which, row, of) {
    const record = {};
    fields.forEach((field, index) => {
        if (field[of] !== null) {
            record[field[of]] = BigInt(c_text(core.figure(which, row, index)));
        }
    });
    return record;
}

function overall_of(which) {
    return Object.assign(counts(which, 0, "whole"), { win_rate: c_text(core.figure_rate(which, 0)) });
}

function slots(which) {
    const list = [];
    for (let index = 0; index < core.shown_slot_count(); ++index) {
        list.push(Object.assign(counts(which, 1 + index, "slot"), {
            slot: core.shown_slot(index),
            name: c_text(core.slot_name(index), cp932),
            share: c_text(core.figure_rate(which, 1 + index)),
        }));
    }
    return list;
}

// What a row's battles split into, in the module's order: every field but
// the battles themselves and the rating (the whole record's average).
function count_parts(record, of) {
    return codes(of).filter((name) => !["battles", "rating", "average"].includes(name))
        .map((name) => ({ name, value: record[name] }));
}

// Battles split into their parts, drawn as one bar `width` long on the
// scale of the longest; parts below zero (a file may hold any numbers) are
// drawn as nothing but named in the text.
function split_bar(parts, y, width) {
    const group = svg_element("g");
    const sizes = parts.map((part) => Math.max(0, Number(part.value)));
    const whole = sizes.reduce((a, b) => a + b, 0);
    group.append(svg_element("rect", { x: 0, y: y, width: width, height: 12, class: "frame" }));
    let x = 0;
    parts.forEach((part, i) => {
        if (whole > 0 && sizes[i] > 0) {
            const w = (sizes[i] / whole) * width;
            group.append(svg_element("rect", { x: x, y: y, width: w, height: 12, class: part.name }));
            x += w;
        }
    });
    return group;
}

// The rating against the base rating: a bar from the base line to the
// right when above it, to the left when below, `scale` points per half.
function rating_bar(rating, base, scale, y, width) {
    const group = svg_element("g");
    const middle = width / 2;
    const reach = Math.max(-1, Math.min(1, (Number(rating) - base) / scale)) * middle;
    group.append(svg_element("rect", {
        x: Math.min(middle, middle + reach), y: y, width: Math.abs(reach), height: 8,
        class: reach >= 0 ? "above" : "below",
    }));
    group.append(svg_element("line", { x1: middle, y1: y - 2, x2: middle, y2: y + 10, class: "base" }));
    return group;
}

function picture(label, width, length, parts, rating, base, scale) {
    const height = rating === undefined ? 14 : 28;
    const image = svg_element("svg", {
        viewBox: "0 0 " + width + " " + height, width: width, height: height,
        role: "img", "aria-label": label,
    });
    image.append(svg_element("title", {}, label), split_bar(parts, 1, length));
    if (rating !== undefined) {
        image.append(rating_bar(rating, base, scale, 18, width));
    }
    return image;
}

// The scale the slots' pictures share, drawn above them; the table's
// caption says it in words.
function scale_picture(longest, base, scale, width) {
    const image = svg_element("svg", { viewBox: "0 0 " + width + " 30", width: width, height: 30, "aria-hidden": "true" });
    const tick = (x, y, text, anchor) => image.append(svg_element("line", { x1: x, y1: y, x2: x, y2: y + 4, class: "axis" }),
        svg_element("text", { x: x, y: y - 2, "text-anchor": anchor }, text));
    tick(0.5, 10, "0", "start");
    tick(width - 0.5, 10, longest + " " + words.battles, "end");
    tick(0.5, 26, String(base - scale), "start");
    tick(width / 2, 26, String(base), "middle");
    tick(width - 0.5, 26, String(base + scale), "end");
    return image;
}

function parts_text(parts) {
    return parts.map((part) => words[part.name] + " " + part.value).join(words.separator);
}

function with_other(parts, battles) {
    const other = parts.reduce((rest, part) => rest - part.value, battles);
    return other === 0n ? parts : parts.concat([{ name: "other", value: other }]);
}

// A table with its column headings; each cell is named by its heading
// too, for the phone's cards.
function make_table(id, headings) {
    const table = element("table", id ? { id } : {});
    const head = element("tr");
    for (const heading of headings) {
        head.append(element("th", { scope: "col" }, heading));
    }
    table.append(element("thead"), element("tbody"));
    table.tHead.append(head);
    return table;
}

function cell(table, row, field, text, attributes = {}) {
    table.headings = table.headings || Array.from(table.tHead.rows[0].cells, (heading) => heading.textContent);
    const node = element("td", { "data-field": field, "data-label": table.headings[row.cells.length] }, text);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, value);
    }
    row.append(node);
    return node;
}

// The whole record's figures by code, the win rate before the average
// rating as in the report.
function whole_columns() {
    return codes("whole").flatMap((code) => (code === "average" ? ["win_rate", code] : [code]));
}

// The whole record's figures as a list of terms; `value` gives each one's
// text and attributes.
function overall_list(value) {
    const summary = element("dl", { class: "overall" });
    for (const name of whole_columns()) {
        const [text, attributes] = value(name);
        summary.append(element("dt", {}, words[name]), element("dd", Object.assign({ "data-field": name }, attributes), text));
    }
    return summary;
}

function show_figures(which) {
    const overall = overall_of(which);
    const base = core.base_rating();
    const list = slots(which);
    const box = document.getElementById("figures");
    box.replaceChildren();

    const summary = overall_list((name) => [String(overall[name]) + (name === "win_rate" ? "%" : ""), {}]);
    const overall_parts = with_other(count_parts(overall, "whole"), overall.battles);
    box.append(summary, picture(words.overall + ": " + words.battles + " " + overall.battles + " (" +
        parts_text(overall_parts) + ")", 320, 320, overall_parts));

    // One scale for every slot, of battles and of rating, so the bars compare.
    const scale = Math.max(100, ...list.map((slot) => Math.abs(Number(slot.rating) - base)));
    const longest = Math.max(1, ...list.map((slot) => Number(slot.battles)));
    const present = new Set(overall_parts.filter((part) => part.value > 0n).map((part) => part.name));
    const table = make_table(null, ["character", ...codes("slot"), "share"].map((name) => words[name]).concat([""]));
    const scale_label = fill("scale", longest, base - scale, base + scale, base);
    table.prepend(element("caption", {}, scale_label));
    const heading = table.tHead.rows[0].lastChild;
    heading.setAttribute("aria-label", words.bars);
    heading.append(scale_picture(longest, base, scale, 160));
    for (const slot of list) {
        const row = element("tr", { "data-slot": String(slot.slot) });
        row.append(element("th", { scope: "row", lang: "ja" }, slot.name));
        for (const name of codes("slot")) {
            cell(table, row, name, String(slot[name]));
        }
        cell(table, row, "share", slot.share + "%");
        const parts = with_other(count_parts(slot, "slot"), slot.battles);
        parts.forEach((part) => part.value > 0n && present.add(part.name));
        present.add(Number(slot.rating) >= base ? "above" : "below");
        const label = slot.name + ": " + words.battles + " " + slot.battles + " (" + parts_text(parts) +
            ")" + words.separator + words.rating + " " + slot.rating + " (" + words.base_rating + " " +
            base + ")";
        const length = 160 * Math.max(0, Number(slot.battles)) / longest;
        const drawn = element("td", { class: "picture" });
        drawn.append(picture(label, 160, length, parts, slot.rating, base, scale));
        row.append(drawn);
        table.tBodies[0].append(row);
    }
    // The pictures speak for themselves to a screen reader; the legend is
    // for the eye, with only the kinds drawn.
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const name of ["wins", "losses", "draws", "disconnects", "other", "above", "below"]) {
        if (present.has(name)) {
            legend.append(element("li", { class: name }, words[name]));
        }
    }
    box.append(legend, table);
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

function update() {
    document.getElementById("shown").hidden = entries.length === 0;
    document.getElementById("history-view").hidden = true;
    document.getElementById("charts").replaceChildren();
    document.getElementById("history-box").replaceChildren();
    document.getElementById("skipped").hidden = true;
    if (entries.length === 0) {
        document.getElementById("source").textContent = "";
        document.getElementById("changes").hidden = true;
        set_reason("none", words.no_file, "");
    } else if (entries.length === 1) {
        const entry = entries[0];
        entry.reason = load_bytes(SHOWN, entry.bytes);
        entry.standing = entry.reason === 0 && entry.error === undefined;
        document.getElementById("source").textContent = source_line(entry);
        const [line, detail] = reason_lines(SHOWN, entry);
        set_reason(entry_code(entry), line, detail);
        show_report(SHOWN);
        show_changes(null, false);
    } else {
        const count = build_history();
        show_skipped();
        if (count === 0) {
            document.getElementById("source").textContent = fill("files_count", entries.length);
            load_bytes(SHOWN, new Uint8Array(0));
            set_reason(entries[0].skip[0], words.none_valid + " " + words.defaults, "");
            show_report(SHOWN);
            show_changes(null, false);
        } else {
            // The latest snapshot, compared with the one before it.
            const shown = snapshot_entry(count - 1);
            load_bytes(SHOWN, shown.bytes);
            document.getElementById("source").textContent = (count > 1 ? fill("latest", count) + " " : "") +
                source_line(shown);
            set_reason("valid", words.file_valid, "");
            show_report(SHOWN);
            let before = null;
            if (count > 1) {
                before = snapshot_entry(count - 2);
                load_bytes(BEFORE, before.bytes);
            }
            show_changes(before, count > 1 && core.history_step(count - 1) === 2);
            if (count > 1) {
                show_history(count);
            }
        }
    }
    set_busy(false);
    if (remembering) {
        save();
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

// Tick values for the range from `low` to `high`: about five, round ones.
function ticks(low, high) {
    const rough = (high - low) / 4;
    const power = Math.pow(10, Math.floor(Math.log10(rough)));
    const step = [1, 2, 5, 10].map((f) => f * power).find((s) => s >= rough);
    const list = [];
    for (let v = Math.ceil(low / step) * step; v <= high + step / 1e6; v += step) {
        list.push(Number(v.toPrecision(12)));
    }
    return list;
}

// A line chart of the series over time (`times` in seconds, `stamps` as the
// CSV writes them), each series's text(i) its figure at snapshot i, with the
// axes labelled and a base line where one is given; each point drawn has
// its figures in its title.
// With more points than the chart has room for, every k-th is drawn (and
// the last): the table below keeps every one.
function line_chart(title, times, stamps, series, base, y_label) {
    const width = Math.max(300, Math.min(600, document.getElementById("charts").clientWidth));
    const height = 220;
    const left = 56;
    const right = 12;
    const top = 12;
    const bottom = 40;
    const room = width - left - right;
    const count = times.length;
    const step = Math.max(1, Math.ceil(count / (room / 2)));
    const drawn = [];
    for (let i = 0; i < count; i += step) {
        drawn.push(i);
    }
    if (drawn[drawn.length - 1] !== count - 1) {
        drawn.push(count - 1);
    }
    for (const line of series) {
        line.texts = [];
        for (const i of drawn) {
            line.texts[i] = line.text(i);
        }
    }
    const values = series.flatMap((line) => drawn.map((i) => Number(line.texts[i]))).filter(Number.isFinite);
    if (base !== undefined) {
        values.push(base);
    }
    let low = Math.min(...values);
    let high = Math.max(...values);
    const pad = Math.max((high - low) * 0.08, 1);
    low -= pad;
    high += pad;
    const t0 = times[0];
    const t1 = times[count - 1];
    const x = (t) => left + (t1 === t0 ? room / 2 : ((t - t0) / (t1 - t0)) * room);
    const y = (v) => top + ((high - v) / (high - low)) * (height - top - bottom);
    const image = svg_element("svg", { viewBox: "0 0 " + width + " " + height, class: "chart", role: "img",
        "aria-label": title + ": " + fill("points", count, local_time(t0), local_time(t1)) });
    image.append(svg_element("title", {}, image.getAttribute("aria-label")));
    for (const v of ticks(low, high)) {
        image.append(svg_element("line", { x1: left, y1: y(v), x2: width - right, y2: y(v), class: "grid" }),
            svg_element("text", { x: left - 4, y: y(v) + 3, "text-anchor": "end" }, String(v)));
    }
    image.append(svg_element("line", { x1: left, y1: top, x2: left, y2: height - bottom, class: "axis" }),
        svg_element("line", { x1: left, y1: height - bottom, x2: width - right, y2: height - bottom, class: "axis" }),
        svg_element("text", { x: 12, y: (top + height - bottom) / 2, "text-anchor": "middle",
            transform: "rotate(-90 12 " + (top + height - bottom) / 2 + ")" }, y_label),
        svg_element("text", { x: left, y: height - bottom + 14, "text-anchor": "start" }, local_time(t0)),
        svg_element("text", { x: width - right, y: height - bottom + 14, "text-anchor": "end" }, local_time(t1)),
        svg_element("text", { x: left + room / 2, y: height - 6, "text-anchor": "middle" }, words.time));
    if (base !== undefined) {
        image.append(svg_element("line", { x1: left, y1: y(base), x2: width - right, y2: y(base), class: "base",
            "stroke-dasharray": "4 3" }),
        svg_element("text", { x: width - right - 2, y: y(base) - 3, "text-anchor": "end" },
            words.base_rating + " " + base));
    }
    for (const line of series) {
        const points = drawn.filter((i) => Number.isFinite(Number(line.texts[i])));
        image.append(svg_element("polyline", { class: "line " + line.class,
            points: points.map((i) => x(times[i]).toFixed(1) + "," + y(Number(line.texts[i])).toFixed(1)).join(" ") }));
        const group = svg_element("g", { class: line.class });
        for (const i of points) {
            const point = svg_element("circle", { cx: x(times[i]).toFixed(1), cy: y(Number(line.texts[i])).toFixed(1),
                r: 2.5, "data-time": stamps[i], "data-value": line.texts[i] });
            point.append(svg_element("title", {}, local_time(times[i]) + ": " + line.name + " " + line.texts[i]));
            group.append(point);
        }
        image.append(group);
    }
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const line of series) {
        legend.append(element("li", { class: line.class }, line.name));
    }
    return [image, legend];
}

function show_charts(list) {
    const box = document.getElementById("charts");
    box.replaceChildren();
    const times = list.map((figures) => figures.seconds);
    const stamps = list.map((figures) => figures.time);
    const latest = slots(SHOWN);
    const names = latest.map((slot) => slot.name);
    // At first the character played most; the last choice is None.
    if (chart_slot < 0 || chart_slot > names.length) {
        chart_slot = latest.reduce((best, slot, i) => (slot.battles > latest[best].battles ? i : best), 0);
    }
    const series = [{ name: words.average, class: "average", text: (i) => String(list[i].average) }];
    if (chart_slot < names.length) {
        series.push({ name: names[chart_slot], class: "character", text: (i) => snapshot_rating(i, chart_slot) });
    }
    const choice = element("select", { id: "chart-character" });
    names.concat([words.none]).forEach((name, i) => {
        const option = element("option", { value: String(i) }, name);
        option.selected = i === chart_slot;
        choice.append(option);
    });
    choice.addEventListener("change", () => {
        chart_slot = Number(choice.value);
        show_charts(list);
        document.getElementById("chart-character").focus();
    });
    const chooser = element("p");
    chooser.append(element("label", { for: "chart-character" }, words.shown_character + " "), choice);
    box.append(element("h3", {}, words.rating_chart), chooser, ...line_chart(words.rating_chart, times,
        stamps, series, core.base_rating(), words.rating));
    box.append(element("h3", {}, words.rate_chart), ...line_chart(words.rate_chart, times, stamps, [{
        name: words.win_rate, class: "rate", text: (i) => list[i].win_rate }], undefined, words.win_rate));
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

// The browser's own database: one store of the copies kept, each its name,
// size, time and first bytes.
function open_database() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open("quillmere", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("copies", { autoIncrement: true });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

function in_store(mode, work) {
    return new Promise((resolve, reject) => {
        const transaction = database.transaction("copies", mode);
        const result = work(transaction.objectStore("copies"));
        transaction.oncomplete = () => resolve(result.result);
        transaction.onerror = () => reject(transaction.error);
    });
}

// Keeps exactly the snapshots of the history shown.
function save() {
    const kept = entries.filter((entry) => entry.standing);
    in_store("readwrite", (store) => {
        store.clear();
        for (const entry of kept) {
            store.put({ name: entry.name, size: entry.size, time: entry.time, bytes: entry.bytes });
        }
        return store;
    }).catch(show_storage_error);
}

function show_storage_error(error) {
    document.getElementById("remember-state").textContent = String(error);
}

async function restore() {
    try {
        database = await open_database();
    } catch (error) {
        document.getElementById("remember").disabled = true;
        return;
    }
    const kept = await in_store("readonly", (store) => store.getAll());
    if (kept.length > 0) {
        remembering = true;
        document.getElementById("remember").checked = true;
        entries = kept.map((copy) => ({ name: copy.name, size: copy.size, time: copy.time, bytes: new Uint8Array(copy.bytes) }));
        update();
    }
}

function set_remembering(on) {
    remembering = on;
    document.getElementById("remember").checked = on;
    if (on) {
        save();
    } else if (database) {
        in_store("readwrite", (store) => store.clear()).catch(show_storage_error);
    }
}

// Reads the followed file again every few seconds, once its size and time
// have stayed the same for one round, as the report tool's watch does; a
// copy that is not valid is a write in progress and is passed over.
async function poll() {
    const state = following;
    if (state === null || state.busy) {
        return;
    }
    state.busy = true;
    try {
        const file = await state.handle.getFile();
        const key = file.size + "/" + file.lastModified;
        const settled = key === state.seen || state.read === null;
        state.seen = key;
        if (!settled || key === state.read) {
            return;
        }
        state.read = key;
        const copy = await read_copy(file);
        const status = document.getElementById("follow-state");
        if (copy.error !== undefined || load_bytes(BEFORE, copy.bytes) !== 0) {
            status.textContent = fill("waiting", file.name);
            return;
        }
        status.textContent = fill("following", file.name);
        if (state.bytes && state.bytes.every((byte, i) => byte === copy.bytes[i])) {
            return;
        }
        state.bytes = copy.bytes;
        if (following === state) {
            entries = entries.filter((entry) => entry.standing).concat([copy]);
            update();
        }
    } finally {
        state.busy = false;
    }
}

async function follow() {
    const button = document.getElementById("follow");
    if (following !== null) {
        clearInterval(following.timer);
        following = null;
        button.textContent = words.follow;
        document.getElementById("follow-state").textContent = "";
        return;
    }
    let handles;
    try {
        handles = await window.showOpenFilePicker();
    } catch (error) {
        return; // the player closed the picker
    }
    following = { handle: handles[0], seen: null, read: null, bytes: null };
    following.timer = setInterval(poll, FOLLOW_SECONDS * 1000);
    button.textContent = words.stop;
    poll();
}

function accept_drops(area, input, pick) {
    input.addEventListener("change", () => {
        take(pick(Array.from(input.files)));
        // So that choosing the same file again, changed since, reads it again.
        input.value = "";
    });
    area.addEventListener("dragover", (event) => {
        event.preventDefault();
        area.classList.add("over");
    });
    area.addEventListener("dragleave", () => area.classList.remove("over"));
    area.addEventListener("drop", (event) => {
        event.preventDefault();
        area.classList.remove("over");
        dropped(event.dataTransfer).then(take);
    });
}

async function start() {
    core = await load_module();
    language = page_language();
    words = load_words();
    fields = load_fields();
    document.documentElement.lang = language === 1 ? "ja" : "en";
    document.title = words.title;
    for (const node of document.querySelectorAll("[data-word]")) {
        node.textContent = words[node.dataset.word];
    }
    accept_drops(document.getElementById("drop-file"), document.getElementById("file"), (files) => files);
    const folder = document.getElementById("folder");
    if ("webkitdirectory" in folder) {
        document.getElementById("drop-folder").hidden = false;
        accept_drops(document.getElementById("drop-folder"), folder, in_folder);
    }
    if (typeof window.showOpenFilePicker === "function") {
        document.getElementById("following").hidden = false;
        document.getElementById("follow").addEventListener("click", follow);
    }
    document.getElementById("remember").addEventListener("change", (event) => set_remembering(event.target.checked));
    document.getElementById("forget").addEventListener("click", () => set_remembering(false));
    document.getElementById("history-csv").addEventListener("click", save_csv);
    update();
    await restore();
}

// Without the module there are no words either: the browser's own message
// is all the page can show.
start().catch((error) => {
    document.getElementById("reason").textContent = String(error);
    set_busy(false);
});
