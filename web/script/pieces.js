// Long work in pieces: between them the page gives the browser its turn,
// so that it keeps drawing and answering while thousands of files are read
// and shown.

// The files read at once, and the longest the page works before it gives
// the browser its turn.
export const READ_BATCH = 50;
const SLICE_MS = 40;

// The browser's turn with a frame drawn first, so that what was added is
// laid out a piece at a time, not all at the end. A hidden page draws no
// frames: it goes on after a while without.
export function next_frame() {
    return new Promise((resolve) => {
        let waited = false;
        const go = () => {
            if (!waited) {
                waited = true;
                setTimeout(resolve, 0);
            }
        };
        requestAnimationFrame(go);
        setTimeout(go, 100);
    });
}

// A clock for the pieces of one update: `due()` says whether the page has
// worked SLICE_MS since its last turn, and `turn()` gives the browser its
// turn, then says whether the update is still `current()`.
export function work_slices(current) {
    let began = performance.now();
    return {
        due: () => performance.now() - began >= SLICE_MS,
        turn: async () => {
            await next_frame();
            began = performance.now();
            return current();
        },
    };
}
