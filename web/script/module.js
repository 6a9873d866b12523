// The WebAssembly module that holds the core: loading it, reading and
// writing its memory, and reading the rows it fills.

import { by_id } from "./elements.js";
import { fields, shown_slots } from "./words.js";

export const SHOWN = 0; // the file shown
export const FOLLOWED = 1; // a file followed, checked before it is taken

export const cp932 = new TextDecoder("shift_jis");
const utf8 = new TextDecoder("utf-8");
export const encoder = new TextEncoder();
export let core; // the module's exports
// Addresses in the module's memory that never move, and its constants,
// asked once.
export let address = {};
export let constants = {};

// The rows the module fills, each field's byte offset by name, as the
// module lays them out (row_layout in web/module.h): a record's row
// ("snapshot"), each shown slot's ("slot"), the evening's ("evening", its
// peaks each a "peak") and a session's ("session"); "sizes" gives a
// number's bytes and a text's. Every number is a 128-bit integer and every
// change a text as the core writes it, with its sign.
let layout = {};

function read_layout() {
    return Object.fromEntries(c_texts(core.row_layout()).map((text) => {
        const [name, ...fields] = text.split(" ");
        return [name, Object.fromEntries(fields.map((field) => field.split("=")).map(([key, at]) => [key, Number(at)]))];
    }));
}

// The module is kept compressed in the page; the browser inflates it.
async function load_module() {
    const text = atob(by_id("module").textContent.trim());
    const packed = Uint8Array.from(text, (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("deflate"));
    const { instance } = await WebAssembly.instantiate(await new Response(stream).arrayBuffer(), {});
    return instance.exports;
}

// Loads the module and asks its addresses and constants, once.
export async function start_module() {
    core = await load_module();
    address = {
        file_bytes: [core.file_bytes(SHOWN), core.file_bytes(FOLLOWED)], copy_name: core.copy_name(),
        report_text: core.report_text(), csv_text: core.csv_text(), row: core.row(), slots: core.slots(),
        evening: core.evening_row(), session: core.session_row(),
        // The storage past the module's own, which the page grows.
        storage: core.history_end(0, 0),
    };
    constants = { base_rating: core.base_rating(), image_size: core.rating_image_size(),
        unreadable: c_text(core.unreadable_code()) };
    layout = read_layout();
}

// The NUL-terminated text at `at` in the module's memory. Most are
// figures, plain ASCII, read without a decoder: a history reads many.
export function c_text(at, decoder = utf8) {
    const memory = new Uint8Array(core.memory.buffer);
    let end = at;
    let ascii = decoder === utf8;
    while (memory[end] !== 0) {
        ascii = ascii && memory[end] < 0x80;
        ++end;
    }
    const bytes = memory.subarray(at, end);
    return ascii ? String.fromCharCode.apply(null, bytes) : decoder.decode(bytes);
}

// The NUL-terminated texts one after another from `at`: `count` of them,
// or up to the first empty one.
export function c_texts(at, count) {
    const memory = new Uint8Array(core.memory.buffer);
    const list = [];
    while (count === undefined ? memory[at] !== 0 : list.length < count) {
        const end = memory.indexOf(0, at);
        list.push(utf8.decode(memory.subarray(at, end)));
        at = end + 1;
    }
    return list;
}

export function put_bytes(at, bytes) {
    new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
}

// Grows the module's memory until `end` bytes are there.
export function make_room(end) {
    const have = core.memory.buffer.byteLength;
    if (end > have) {
        core.memory.grow(Math.ceil((end - have) / 65536));
    }
}

// Copies the bytes in and lets the core check them; returns the reason's code.
export function load_bytes(which, bytes) {
    put_bytes(address.file_bytes[which], bytes);
    return c_text(core.load_file(which, bytes.length));
}

// A view of the module's memory, made again after the memory grows.
let view = null;
function memory_view() {
    if (view === null || view.buffer !== core.memory.buffer) {
        view = new DataView(core.memory.buffer);
    }
    return view;
}

function number_at(at) {
    const memory = memory_view();
    return BigInt.asIntN(128, (memory.getBigUint64(at + 8, true) << 64n) | memory.getBigUint64(at, true));
}

// The counts at `at` by their fields' codes for the whole record or a
// shown slot ("whole", "slot"); `read` and `size` read each one, by
// default as a number.
function counts_at(at, of, read = number_at, size = layout.sizes.number) {
    const record = {};
    fields.forEach((field, index) => {
        if (field[of] !== null) {
            record[field[of]] = read(at + size * index);
        }
    });
    return record;
}

// The changes at `at` as the core writes them, with their signs.
function changes_at(at, of) {
    return counts_at(at, of, c_text, layout.sizes.text);
}

// The row the module filled last: a record's figures, its win rate, and
// for a snapshot its time, its copy and the step from the one before.
export function read_row() {
    const at = address.row;
    const place = layout.snapshot;
    const memory = memory_view();
    const played = [];
    for (let k = 0; k < memory.getUint32(at + place.played_count, true); ++k) {
        played.push({ shown: memory.getUint8(at + place.played + k),
            change: c_text(at + place.played_change + layout.sizes.text * k) });
    }
    return {
        overall: Object.assign(counts_at(at + place.overall, "whole"), { win_rate: c_text(at + place.win_rate) }),
        change: Object.assign(changes_at(at + place.change, "whole"), { win_rate: c_text(at + place.win_rate_change) }),
        change_list: c_text(at + place.change_list),
        ratings: shown_slots.map((slot, i) => number_at(at + place.ratings + layout.sizes.number * i)),
        step: c_text(at + place.step),
        changed: memory.getUint32(at + place.changed, true) !== 0,
        source: memory.getUint32(at + place.source, true),
        seconds: Number(memory.getBigInt64(at + place.time, true)),
        time: c_text(at + place.time_text),
        played,
    };
}

// The shown slots the module filled last, in report order: each one's
// figures, share, and change since the snapshot before.
export function read_slots() {
    const memory = memory_view();
    const slot_place = layout.slot;
    return shown_slots.map((slot, i) => {
        const at = address.slots + slot_place.size * i;
        return Object.assign(counts_at(at + slot_place.figures, "slot"), {
            slot: slot.slot,
            name: slot.name,
            share: c_text(at + slot_place.share),
            change: changes_at(at + slot_place.change, "slot"),
            changed: memory.getUint32(at + slot_place.changed, true) !== 0,
        });
    });
}

// A file's whole record and slots, as file_row() fills them.
export function file_record(which) {
    core.file_row(which);
    return { overall: read_row().overall, slots: read_slots() };
}

const seconds_at = (at) => Number(memory_view().getBigInt64(at, true));

// The evening's figures beside the record, as history_evening() filled
// them: the streak now, the longest win run with its first and last
// times, and each row's peak (0 the average rating, 1 + i shown slot i)
// with the first snapshot that holds it, or null.
export function read_evening() {
    const [at, place, peak] = [address.evening, layout.evening, layout.peak];
    return {
        streak: c_text(at + place.streak), longest: seconds_at(at + place.longest),
        longest_start: seconds_at(at + place.longest_start), longest_end: seconds_at(at + place.longest_end),
        peaks: [null, ...shown_slots].map((slot, k) => {
            const from = at + place.peaks + peak.size * k;
            return memory_view().getUint32(from + peak.held, true) === 0 ? null : { rating: c_text(from + peak.rating),
                index: memory_view().getUint32(from + peak.index, true), seconds: seconds_at(from + peak.time) };
        }),
    };
}

// The session row's columns, in the core's order: each {code, kind, word}.
function session_columns() {
    const list = c_texts(core.session_columns());
    const columns = [];
    for (let k = 0; k + 2 < list.length; k += 3) {
        columns.push({ code: list[k], kind: list[k + 1], word: list[k + 2] });
    }
    return columns;
}

// The sessions that played, oldest first, as the core's session row gives
// them: {start, end (seconds), start_text (as the CSV writes it), figures
// (each column's text by its code), characters (in `language`)}; and the
// columns.
export function read_sessions(language) {
    const columns = session_columns();
    const place = layout.session;
    const list = [];
    while (core.session_next(language)) {
        const at = address.session;
        list.push({ start: seconds_at(at + place.start), end: seconds_at(at + place.end),
            start_text: c_text(at + place.start_text), characters: c_text(at + place.characters),
            figures: Object.fromEntries(columns.map((column, i) =>
                [column.code, c_text(at + place.figures + layout.sizes.text * i)])) });
    }
    return [list, columns];
}
