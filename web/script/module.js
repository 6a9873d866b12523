// The WebAssembly module that holds the core: loading it, reading and
// writing its memory, and reading the rows it fills.

import { fields, shown_slots } from "./words.js";

export const SHOWN = 0; // the file shown
export const FOLLOWED = 1; // a file followed, checked before it is taken

export const cp932 = new TextDecoder("shift_jis");
export const utf8 = new TextDecoder("utf-8");
export const encoder = new TextEncoder();
export let core; // the module's exports
// Addresses in the module's memory that never move, and its constants,
// asked once.
export let address = {};
export let constants = {};

// The module's two rows (web/module.cpp), by byte offset: a record's row
// (SnapshotRow) and each shown slot's (SlotRow). Every number in them is
// 16 bytes and every change a text of 48 bytes as the core writes it, with
// its sign, their fields in the module's order.
const ROW = {
    overall: 0, ratings: 96, time: 272, changed: 280, source: 284, played_count: 288, step: 292,
    played: 304, win_rate: 320, win_rate_change: 368, time_text: 416, change: 440, played_change: 728,
    change_list: 1256,
};
const SLOT_ROW = { figures: 0, share: 96, change: 144, changed: 432, size: 440 };
const NUMBER_SIZE = 16;
const TEXT_SIZE = 48;

// The module is kept compressed in the page; the browser inflates it.
async function load_module() {
    const text = atob(document.getElementById("module").textContent.trim());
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
        // The storage past the module's own, which the page grows.
        storage: core.history_end(0, 0),
    };
    constants = { base_rating: core.base_rating(), image_size: core.rating_image_size(),
        unreadable: c_text(core.unreadable_code()) };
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
function counts_at(at, of, read = number_at, size = NUMBER_SIZE) {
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
    return counts_at(at, of, c_text, TEXT_SIZE);
}

// The row the module filled last: a record's figures, its win rate, and
// for a snapshot its time, its copy and the step from the one before.
export function read_row() {
    const at = address.row;
    const memory = memory_view();
    const played = [];
    for (let k = 0; k < memory.getUint32(at + ROW.played_count, true); ++k) {
        played.push({ shown: memory.getUint8(at + ROW.played + k),
            change: c_text(at + ROW.played_change + TEXT_SIZE * k) });
    }
    return {
        overall: Object.assign(counts_at(at + ROW.overall, "whole"), { win_rate: c_text(at + ROW.win_rate) }),
        change: Object.assign(changes_at(at + ROW.change, "whole"), { win_rate: c_text(at + ROW.win_rate_change) }),
        change_list: c_text(at + ROW.change_list),
        ratings: shown_slots.map((slot, i) => number_at(at + ROW.ratings + NUMBER_SIZE * i)),
        step: c_text(at + ROW.step),
        changed: memory.getUint32(at + ROW.changed, true) !== 0,
        source: memory.getUint32(at + ROW.source, true),
        seconds: Number(memory.getBigInt64(at + ROW.time, true)),
        time: c_text(at + ROW.time_text),
        played,
    };
}

// The shown slots the module filled last, in report order: each one's
// figures, share, and change since the snapshot before.
export function read_slots() {
    const memory = memory_view();
    return shown_slots.map((slot, i) => {
        const at = address.slots + SLOT_ROW.size * i;
        return Object.assign(counts_at(at + SLOT_ROW.figures, "slot"), {
            slot: slot.slot,
            name: slot.name,
            share: c_text(at + SLOT_ROW.share),
            change: changes_at(at + SLOT_ROW.change, "slot"),
            changed: memory.getUint32(at + SLOT_ROW.changed, true) !== 0,
        });
    });
}

// A file's whole record and slots, as file_row() fills them.
export function file_record(which) {
    core.file_row(which);
    return { overall: read_row().overall, slots: read_slots() };
}
