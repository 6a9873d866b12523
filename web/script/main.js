// The page: reads the first bytes of rating files on this device, hands them
// to the core in the WebAssembly module, and shows what the core makes of
// them: the report, whether a file is valid, the figures as pictures, what
// changed since the copy before, and the history of many copies. Nothing is
// loaded or sent anywhere; copies are kept in the browser's own database
// only when the player asks.
//
// This part: start-up, and update(), which shows what the copies taken in
// make.

let entries = []; // the copies shown: {name, size, time (ms), bytes, error}

function update() {
    document.getElementById("shown").hidden = entries.length === 0;
    document.getElementById("history-view").hidden = true;
    document.getElementById("charts").replaceChildren();
    document.getElementById("history-box").replaceChildren();
    document.getElementById("sessions-box").replaceChildren();
    document.getElementById("skipped").hidden = true;
    document.getElementById("copy-shown").hidden = true;
    document.getElementById("copy-state").textContent = "";
    history_view = null;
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
    document.getElementById("history-csv").addEventListener("click", () => save_csv("quillmere-history.csv",
        core.history_csv_begin, core.history_csv_next));
    document.getElementById("sessions-csv").addEventListener("click", () => save_csv("quillmere-sessions.csv",
        core.sessions_csv_begin, core.sessions_csv_next));
    document.getElementById("copy-text").addEventListener("click", copy_text);
    addEventListener("scroll", () => ask_layout(false), { passive: true });
    addEventListener("resize", () => ask_layout(true));
    update();
    await restore();
}

// Without the module there are no words either: the browser's own message
// is all the page can show.
start().catch((error) => {
    document.getElementById("reason").textContent = String(error);
    set_busy(false);
});
