// The WebAssembly module that holds the core: loading it, and reading and
// writing its memory.

const SHOWN = 0; // the copy shown
const BEFORE = 1; // the one before it, compared with it

// Whose counts a field is named for, as the module numbers them.
const WHOLE_RECORD = 0;
const SLOT = 1;
// figure() of the snapshot the module's history_figures() chose.
const SNAPSHOT = 2;

const cp932 = new TextDecoder("shift_jis");
const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();
let core; // the module's exports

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

// Copies the bytes in and lets the core check them; returns the reason.
function load_bytes(which, bytes) {
    put_bytes(core.file_bytes(which), bytes);
    return core.load_file(which, bytes.length);
}
