// Taking files in: the choosers, drops of files and folders, and the first
// bytes of each file.

import { by_id, set_busy } from "./elements.js";
import { entries, judge } from "./main.js";
import { address, constants, core, encoder, make_room, put_bytes } from "./module.js";
import { READ_BATCH, next_frame } from "./pieces.js";
import { remembering } from "./storage.js";
import { LANGUAGES, fill, language, words } from "./words.js";

let generation = 0; // the latest choice; results of older ones are dropped

// Only the first bytes of a file are ever read, whatever its size.
export async function read_copy(file) {
    const entry = { name: file.name, size: file.size, time: file.lastModified, bytes: new Uint8Array(0) };
    try {
        entry.bytes = new Uint8Array(await file.slice(0, constants.image_size).arrayBuffer());
    } catch (error) {
        entry.error = error.message || String(error);
    }
    return entry;
}

// Reads the files chosen or dropped and shows them, READ_BATCH at a time
// with the next batch already asked for (starting a reading costs the
// browser most of a millisecond, so that the page stays alive while
// thousands are read), saying how far it is after each batch. These are
// the files judged; what is remembered stays beside them in the history.
async function take(files, names) {
    if (files.length === 0) {
        say_reading();
        return;
    }
    const mine = ++generation;
    set_busy(true);
    show_names(files, names);
    show_progress(mine, "reading", 0, files.length);
    const read = [];
    let waiting = null;
    for (let at = 0; waiting || at < files.length; at += READ_BATCH) {
        const next = at < files.length ? Promise.all(files.slice(at, at + READ_BATCH).map(read_copy)) : null;
        if (waiting) {
            read.push(...await waiting);
            if (mine !== generation) {
                return;
            }
            show_progress(mine, "reading", read.length, files.length);
        }
        waiting = next;
    }
    show_progress(mine, "showing", files.length);
    if (await judge(read, remembering ? entries.filter((entry) => entry.standing) : [])) {
        show_progress(mine);
    }
}

// What the page is doing with the files of choice `mine`: "Reading 1,200
// of 3,002 files", then "Showing what 3,002 files hold…", while more than
// one batch is read; nothing once done.
function show_progress(mine, code, ...counts) {
    if (mine !== generation) {
        return;
    }
    const number = new Intl.NumberFormat(LANGUAGES[language]);
    by_id("progress").textContent = code === undefined || counts.at(-1) <= READ_BATCH ? "" :
        fill(code, ...counts.map((count) => number.format(count)));
}

// Said at once, before the files are counted (a folder is looked
// through first); cleared when none were found.
function say_reading(busy = false) {
    by_id("progress").textContent = busy ? words.reading_files : "";
}

// The names of the files chosen, in order, under the chooser they came
// through (`shown`).
function show_names(files, shown) {
    const names = files.map((file) => file.name).sort((a, b) => a.localeCompare(b));
    for (const node of document.querySelectorAll(".drop-names")) {
        node.textContent = node !== shown ? "" : names.length === 1 ? names[0] :
            fill("files_count", new Intl.NumberFormat(LANGUAGES[language]).format(names.length)) + ": " +
            names.slice(0, 4).join(words.separator) + (names.length > 4 ? words.separator + "…" : "");
    }
}

// Which of the paths below a folder are copies the history reads, as the
// core decides for every face: one call for them all.
function folder_copies(paths) {
    const encoded = paths.map((path) => encoder.encode(path + "\0"));
    const length = encoded.reduce((sum, path) => sum + path.length, 0);
    make_room(address.storage + length + paths.length);
    let at = address.storage;
    for (const path of encoded) {
        put_bytes(at, path);
        at += path.length;
    }
    core.folder_copies(paths.length, length);
    const copies = new Uint8Array(core.memory.buffer, address.storage + length, paths.length);
    return paths.map((path, i) => Boolean(copies[i]));
}

// The copies in a chosen folder: each file's path below the folder is its
// path less the folder's own name.
export function in_folder(files) {
    const copies = folder_copies(files.map((file) => (file.webkitRelativePath || file.name).replace(/^[^/]*\//, "")));
    return files.filter((file, i) => copies[i]);
}

function folder_files(directory) {
    const reader = directory.createReader();
    const found = [];
    return new Promise((resolve, reject) => {
        const next = () => reader.readEntries((batch) => {
            if (batch.length === 0) {
                const copies = folder_copies(found.map((entry) => entry.name));
                Promise.all(found.filter((entry, i) => copies[i])
                    .map((entry) => new Promise((done, fail) => entry.file(done, fail))))
                    .then(resolve, reject);
                return;
            }
            found.push(...batch.filter((entry) => entry.isFile));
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

export function accept_drops(area, input, pick) {
    input.onchange = async () => {
        const files = Array.from(input.files);
        // So that choosing the same file again, changed since, reads it again.
        input.value = "";
        // The word drawn first: a folder's thousands of names take a while.
        say_reading(true);
        await next_frame();
        take(pick(files), area.querySelector(".drop-names"));
    };
    area.ondragover = (event) => {
        event.preventDefault();
        area.classList.add("over");
    };
    area.ondragleave = () => area.classList.remove("over");
    area.ondrop = (event) => {
        event.preventDefault();
        area.classList.remove("over");
        say_reading(true);
        dropped(event.dataTransfer).then((files) => take(files, area.querySelector(".drop-names")));
    };
}
