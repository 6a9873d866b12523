// Remembering copies on this device, in the browser's own database.

let database = null; // the browser's own database, when it opens
let remembering = false;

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
        await update();
    }
}

// Remembering turned on keeps the history shown at once; turned off (or
// Forget), nothing is removed before the player says so, and afterwards
// the page says what was.
async function set_remembering(on) {
    const box = document.getElementById("remember");
    const state = document.getElementById("remember-state");
    if (on) {
        remembering = box.checked = true;
        save();
        return;
    }
    const kept = database ? await in_store("readonly", (store) => store.count()) : 0;
    if (kept === 0) {
        remembering = box.checked = false;
        state.textContent = words.nothing_kept;
        return;
    }
    box.checked = remembering;
    const ask = document.getElementById("forget-ask");
    document.getElementById("forget-question").textContent = fill("forget_question", kept);
    ask.hidden = false;
    document.getElementById("forget-no").focus();
    const forget = await new Promise((answer) => {
        document.getElementById("forget-yes").onclick = () => answer(true);
        document.getElementById("forget-no").onclick = () => answer(false);
    });
    ask.hidden = true;
    if (!forget) {
        state.textContent = fill("kept_still", kept);
        return;
    }
    try {
        await in_store("readwrite", (store) => store.clear());
        remembering = box.checked = false;
        state.textContent = fill("forgot", kept);
    } catch (error) {
        show_storage_error(error);
    }
    box.focus();
}
