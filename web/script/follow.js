// Following a file: reading it again as the game writes it.

import { by_id } from "./elements.js";
import { read_copy } from "./files.js";
import { entries, judge } from "./main.js";
import { FOLLOWED, load_bytes } from "./module.js";
import { fill, words } from "./words.js";

const FOLLOW_SECONDS = 2;
let following = null; // the file followed: {handle, seen, read, bytes, timer}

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
        const status = by_id("follow-state");
        if (copy.error !== undefined || load_bytes(FOLLOWED, copy.bytes) !== "valid") {
            status.textContent = fill("waiting", file.name);
            return;
        }
        status.textContent = fill("following", file.name);
        if (state.bytes && state.bytes.every((byte, i) => byte === copy.bytes[i])) {
            return;
        }
        state.bytes = copy.bytes;
        if (following === state) {
            await judge([copy], entries.filter((entry) => entry.standing));
        }
    } finally {
        state.busy = false;
    }
}

export async function follow() {
    const button = by_id("follow");
    if (following !== null) {
        clearInterval(following.timer);
        following = null;
        button.textContent = words.follow;
        by_id("follow-state").textContent = "";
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
