// Remembering copies on this device, in the browser's own database.

import { by_id } from "./elements.js";
import { entries, set_entries, update } from "./main.js";
import { fill, words } from "./words.js";

let database = null; // the browser's own database, when it opens
export let remembering = false;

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
export function save() {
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
    by_id("remember-state").textContent = String(error);
}

// The player's choice, kept apart from the copies: a page that stopped
// remembering keeps what it kept without showing it. A page kept copies
// only while remembering before the choice was kept, so kept copies
// without a choice mean it was on.
const CHOICE = "quillmere-remember";

function kept_choice(kept) {
    try {
        const choice = localStorage.getItem(CHOICE);
        return choice === null ? kept > 0 : choice === "on";
    } catch (error) {
        return kept > 0;
    }
}

function keep_choice(on) {
    try {
        localStorage.setItem(CHOICE, on ? "on" : "off");
    } catch (error) {
        // Without storage the choice lasts as long as the page.
    }
}

const same_copy = (a, b) => a.name === b.name && a.time === b.time && a.size === b.size &&
    a.bytes.length === b.bytes.length && a.bytes.every((byte, i) => byte === b.bytes[i]);

// The copies kept, beside those shown (a copy both shown and kept once),
// shown again.
async function show_kept() {
    const kept = (await in_store("readonly", (store) => store.getAll())).map((copy) => ({ name: copy.name,
        size: copy.size, time: copy.time, bytes: new Uint8Array(copy.bytes) }));
    const more = kept.filter((copy) => !entries.some((entry) => same_copy(entry, copy)));
    if (more.length > 0) {
        set_entries(more.concat(entries));
        return update();
    }
    save();
    return true;
}

export async function restore() {
    try {
        database = await open_database();
    } catch (error) {
        by_id("remember").disabled = true;
        return;
    }
    const kept = await in_store("readonly", (store) => store.count());
    if (kept_choice(kept)) {
        remembering = by_id("remember").checked = true;
        await show_kept();
    }
}

// Asks whether to forget the `kept` copies; true once the answer is yes.
async function ask_forget(kept) {
    const ask = by_id("forget-ask");
    by_id("forget-question").textContent = fill("forget_question", kept);
    ask.hidden = false;
    by_id("forget-no").focus();
    const forget = await new Promise((answer) => {
        by_id("forget-yes").onclick = () => answer(true);
        by_id("forget-no").onclick = () => answer(false);
    });
    ask.hidden = true;
    return forget;
}

// Remember ticked keeps the history shown at once, with what was kept
// before; unticked, nothing new is kept and what is kept stays kept
// (though not shown on the next visit) unless the player says to forget
// it. Forget (`only_forget`) asks the same; forgetting stops remembering.
export async function set_remembering(on, only_forget = false) {
    const box = by_id("remember");
    const state = by_id("remember-state");
    state.textContent = "";
    if (!only_forget) {
        remembering = box.checked = on;
        keep_choice(on);
        if (on) {
            if (database) {
                await show_kept();
            }
            return;
        }
    }
    const kept = database ? await in_store("readonly", (store) => store.count()) : 0;
    if (kept === 0) {
        state.textContent = words.nothing_kept;
        return;
    }
    if (!await ask_forget(kept)) {
        state.textContent = fill(remembering ? "kept_still" : "kept_unshown", kept);
        (only_forget ? by_id("forget") : box).focus();
        return;
    }
    try {
        await in_store("readwrite", (store) => store.clear());
        // Nothing is stored again until the player asks.
        remembering = box.checked = false;
        keep_choice(false);
        state.textContent = fill("forgot", kept);
    } catch (error) {
        show_storage_error(error);
    }
    (only_forget ? by_id("forget") : box).focus();
}
