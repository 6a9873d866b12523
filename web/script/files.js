// Taking files in: the choosers, drops of files and folders, and the first
// bytes of each file.

let generation = 0; // the latest choice; results of older ones are dropped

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
