"use strict";
// The page: reads the first bytes of a rating file on this device, hands them
// to the core in the WebAssembly module, and shows what the core makes of
// them: the report, whether the file is valid, the figures as pictures, and
// what changed since an earlier copy. Nothing is loaded or sent anywhere.

const SHOWN = 0; // the file shown
const EARLIER = 1; // the earlier copy it is compared with

// Whose counts a field is named for, as the module numbers them.
const WHOLE_RECORD = 0;
const SLOT = 1;

const SVG = "http://www.w3.org/2000/svg";
const cp932 = new TextDecoder("shift_jis");
const utf8 = new TextDecoder("utf-8");

let core; // the module's exports
let words = {}; // the page's words in the page's language, by code
let fields = []; // the record's fields in the module's order: {whole, slot}, their words' codes
let language = 0; // 0 English, 1 Japanese, as the module numbers them
const chosen = [null, null]; // per file: {name, size} and its reason or read error
const generation = [0, 0]; // per file the latest choice; results of older ones are dropped

async function load_module() {
    const text = atob(document.getElementById("module").textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
    }
    const { instance } = await WebAssembly.instantiate(bytes, {});
    return instance.exports;
}

// The NUL-terminated text at `address` in the module's memory.
function c_text(address, decoder = utf8) {
    const memory = new Uint8Array(core.memory.buffer);
    let end = address;
    while (memory[end] !== 0) {
        ++end;
    }
    return decoder.decode(memory.subarray(address, end));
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

// Only the first bytes of a file are ever read, whatever its size.
async function first_bytes(file) {
    const size = core.rating_image_size();
    return new Uint8Array(await file.slice(0, size).arrayBuffer());
}

// Copies the bytes in and lets the core check them; returns the reason.
function load_bytes(which, bytes) {
    new Uint8Array(core.memory.buffer, core.file_bytes(which), bytes.length).set(bytes);
    return core.load_file(which, bytes.length);
}

async function choose(which, file) {
    const mine = ++generation[which];
    set_busy(true);
    const entry = { name: file.name, size: file.size };
    let bytes = new Uint8Array(0);
    try {
        bytes = await first_bytes(file);
    } catch (error) {
        entry.error = error.message || String(error);
    }
    if (mine !== generation[which]) {
        return;
    }
    entry.reason = load_bytes(which, bytes);
    chosen[which] = entry;
    show();
}

// Two files dropped at once: the older is the earlier copy.
function choose_files(files, which) {
    const list = Array.from(files);
    if (list.length === 0) {
        return;
    }
    if (list.length >= 2 && which === SHOWN) {
        list.sort((a, b) => a.lastModified - b.lastModified);
        const newer = list[list.length - 1];
        choose(EARLIER, list[0]).then(() => choose(SHOWN, newer));
        return;
    }
    choose(which, list[0]);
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

function svg_element(name, attributes = {}) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, String(value));
    }
    return node;
}

function source_line(entry) {
    return words.file + ": " + entry.name + " (" + entry.size + " " + words.bytes + ")";
}

// Whether the file is valid, else the first check that failed with its two
// figures, and that the figures are then the default ones.
function reason_line(which, entry) {
    if (entry.error !== undefined) {
        return words.unreadable + " " + entry.error + " " + words.defaults;
    }
    if (entry.reason === 0) {
        return words.file_valid;
    }
    return words.file_invalid + " " + c_text(core.check_line(which, language)) + words.sentence_end +
        words.defaults;
}

// The codes of the fields a row holds: "whole" or "slot".
function codes(of) {
    return fields.map((field) => field[of]).filter((code) => code !== null);
}

// The figures of row `row` (0 the whole record, 1 + i shown slot i) of file
// `which`, by their codes.
function counts(which, row, of) {
    const record = {};
    fields.forEach((field, index) => {
        if (field[of] !== null) {
            record[field[of]] = BigInt(c_text(core.figure(which, row, index)));
        }
    });
    return record;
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

// Battles split into their parts, drawn as one bar; parts below zero (a file
// may hold any numbers) are drawn as nothing but named in the text.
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

// The rating against the base rating: a bar from the middle line to the
// right when above it, to the left when below, at `scale` points per half.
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

function picture(label, width, parts, rating, base, scale) {
    const height = rating === undefined ? 14 : 28;
    const image = svg_element("svg", {
        viewBox: "0 0 " + width + " " + height, width: width, height: height,
        role: "img", "aria-label": label,
    });
    const title = svg_element("title");
    title.textContent = label;
    image.append(title, split_bar(parts, 1, width));
    if (rating !== undefined) {
        image.append(rating_bar(rating, base, scale, 18, width));
    }
    return image;
}

function parts_text(parts) {
    return parts.map((part) => words[part.name] + " " + part.value).join(words.separator);
}

function with_other(parts, battles) {
    const other = parts.reduce((rest, part) => rest - part.value, battles);
    return other === 0n ? parts : parts.concat([{ name: "other", value: other }]);
}

function show_figures(which) {
    const overall = counts(which, 0, "whole");
    const base = core.base_rating();
    const list = slots(which);
    const box = document.getElementById("figures");
    box.replaceChildren();

    const summary = element("dl", { class: "overall" });
    const add = (term, value, field) => {
        summary.append(element("dt", {}, term), element("dd", { "data-field": field }, value));
    };
    for (const name of codes("whole")) {
        // The win rate stands before the average rating, as in the report.
        if (name === "average") {
            add(words.win_rate, c_text(core.figure_rate(which, 0)) + "%", "win_rate");
        }
        add(words[name], String(overall[name]), name);
    }
    const overall_parts = with_other(count_parts(overall, "whole"), overall.battles);
    box.append(summary, picture(words.overall + ": " + words.battles + " " + overall.battles + " (" +
        parts_text(overall_parts) + ")", 320, overall_parts));
    // The pictures speak for themselves to a screen reader; the legend is
    // for the eye.
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const name of ["wins", "losses", "draws", "disconnects", "other", "above", "below"]) {
        legend.append(element("li", { class: name }, words[name]));
    }
    box.append(legend);

    // One scale for every slot, so the bars compare.
    const scale = Math.max(100, ...list.map((slot) => Math.abs(Number(slot.rating) - base)));
    const table = element("table", { class: "slots" });
    const head = element("tr");
    for (const name of ["character", ...codes("slot"), "share"]) {
        head.append(element("th", { scope: "col" }, words[name]));
    }
    head.append(element("th", { scope: "col" }));
    table.append(element("thead"), element("tbody"));
    table.tHead.append(head);
    for (const slot of list) {
        const row = element("tr", { "data-slot": String(slot.slot) });
        row.append(element("th", { scope: "row", lang: "ja" }, slot.name));
        for (const name of codes("slot")) {
            row.append(element("td", { "data-field": name }, String(slot[name])));
        }
        row.append(element("td", { "data-field": "share" }, slot.share + "%"));
        const parts = with_other(count_parts(slot, "slot"), slot.battles);
        const label = slot.name + ": " + words.battles + " " + slot.battles + " (" + parts_text(parts) +
            ")" + words.separator + words.rating + " " + slot.rating + " (" + words.base_rating + " " +
            base + ")";
        const cell = element("td", { class: "picture" });
        cell.append(picture(label, 160, parts, slot.rating, base, scale));
        row.append(cell);
        table.tBodies[0].append(row);
    }
    const scroller = element("div", { class: "table-box" });
    scroller.append(table);
    box.append(scroller);
}

function show_changes() {
    const box = document.getElementById("changes");
    const earlier = chosen[EARLIER];
    box.hidden = earlier === null;
    if (earlier === null) {
        return;
    }
    document.getElementById("earlier-source").textContent =
        words.earlier_is + " " + earlier.name + " (" + earlier.size + " " + words.bytes + ")" +
        words.sentence_end +
        reason_line(EARLIER, earlier);
    const list = document.getElementById("change-list");
    list.replaceChildren();
    const shown = chosen[SHOWN];
    if (shown === null || shown.reason !== 0 || earlier.reason !== 0 || earlier.error !== undefined ||
        shown.error !== undefined) {
        list.append(element("p", { id: "change-summary" }, words.not_compared));
        return;
    }
    if (core.compare_files() === 0) {
        list.append(element("p", { id: "change-summary" }, words.no_change));
        return;
    }
    const summary = element("dl", { class: "overall", id: "change-summary" });
    fields.forEach(({ whole }, field) => {
        summary.append(element("dt", {}, words[whole]),
            element("dd", { "data-field": whole }, c_text(core.change(0, field))));
    });
    list.append(summary);

    const table = element("table", { class: "slots" });
    const head = element("tr");
    for (const name of ["character", ...codes("slot")]) {
        head.append(element("th", { scope: "col" }, words[name]));
    }
    table.append(element("thead"), element("tbody"));
    table.tHead.append(head);
    for (let index = 0; index < core.shown_slot_count(); ++index) {
        if (core.changed(1 + index) === 0) {
            continue;
        }
        const row = element("tr", { "data-slot": String(core.shown_slot(index)) });
        row.append(element("th", { scope: "row", lang: "ja" }, c_text(core.slot_name(index), cp932)));
        fields.forEach(({ slot }, field) => {
            if (slot !== null) {
                row.append(element("td", { "data-field": slot }, c_text(core.change(1 + index, field))));
            }
        });
        table.tBodies[0].append(row);
    }
    const scroller = element("div", { class: "table-box" });
    scroller.append(table);
    list.append(scroller);
}

function show() {
    const entry = chosen[SHOWN];
    if (entry === null) {
        core.load_file(SHOWN, 0);
    }
    document.getElementById("source").textContent = entry === null ? "" : source_line(entry);
    document.getElementById("reason").textContent =
        entry === null ? words.no_file : reason_line(SHOWN, entry);
    const code = entry === null ? "none" : entry.error !== undefined ? "unreadable" : c_text(core.reason_code(entry.reason));
    document.getElementById("reason").dataset.code = code;
    const length = core.build_report_text(SHOWN);
    document.getElementById("report").textContent =
        cp932.decode(new Uint8Array(core.memory.buffer, core.report_text(), length));
    show_figures(SHOWN);
    show_changes();
    set_busy(false);
}

function accept_drops(which, area, input) {
    input.addEventListener("change", () => {
        choose_files(input.files, which);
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
        choose_files(event.dataTransfer.files, which);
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
    accept_drops(SHOWN, document.getElementById("drop-file"), document.getElementById("file"));
    accept_drops(EARLIER, document.getElementById("drop-earlier"), document.getElementById("earlier"));
    show();
}

// Without the module there are no words either: the browser's own message
// is all the page can show.
start().catch((error) => {
    document.getElementById("reason").textContent = String(error);
    set_busy(false);
});
