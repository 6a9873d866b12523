// The page's words in the page's language, and the record's fields by the
// codes of the words that name them.

import { c_text, c_texts, core, cp932 } from "./module.js";

export let words = {}; // the page's words in the page's language, by code
export let fields = []; // the record's fields in the module's order: {whole, slot}, their words' codes
export let language = 0; // its place in LANGUAGES
export let shown_slots = []; // {slot, name} of each shown slot, in report order
export let whole_figures = []; // the codes of the whole record's figures, in their shown order

// The page's languages, as the module numbers them.
export const LANGUAGES = ["en", "ja"];

// The page's language, its words, the record's fields and the shown slots,
// asked of the module once it is loaded.
export function learn_words() {
    language = page_language();
    words = load_words();
    fields = load_fields();
    whole_figures = c_texts(core.shown_codes());
    shown_slots = load_shown_slots();
}

// The first of the browser's languages the page has, else English.
function page_language() {
    for (const tag of navigator.languages || [navigator.language]) {
        const lower = String(tag).toLowerCase();
        const found = LANGUAGES.findIndex((code) => lower.startsWith(code));
        if (found >= 0) {
            return found;
        }
    }
    return 0;
}

// The words, all in one call: each code followed by its text.
function load_words() {
    const at = core.page_words(language);
    if (!at) {
        throw new Error("The page's words do not fit the module's room for them.");
    }
    const list = c_texts(at);
    const table = {};
    for (let i = 0; i + 1 < list.length; i += 2) {
        table[list[i]] = list[i + 1];
    }
    return table;
}

// Each field by the code of the word that names it for the whole record and
// for a shown slot (null for the field a slot never holds).
function load_fields() {
    const list = c_texts(core.field_codes(), 2 * core.count_field_count());
    const pairs = [];
    for (let i = 0; i < list.length; i += 2) {
        pairs.push({ whole: list[i] || null, slot: list[i + 1] || null });
    }
    return pairs;
}

// The shown slots in report order: each one's roster slot and name.
function load_shown_slots() {
    const list = [];
    for (let index = 0; index < core.shown_slot_count(); ++index) {
        list.push({ slot: core.shown_slot(index), name: c_text(core.slot_name(index), cp932) });
    }
    return list;
}

// A word with its blanks (%s) filled in order.
export function fill(code, ...values) {
    let next = 0;
    return words[code].replace(/%s/g, () => String(values[next++]));
}

// Whole sentences one after another: a space after an English one, none
// after a Japanese one's closing mark.
export function sentences(...parts) {
    return parts.reduce((text, part) => text + (/[。）」]$/.test(text) ? "" : " ") + part);
}

// The codes of the fields a row holds: "whole" or "slot".
export function codes(of) {
    return fields.map((field) => field[of]).filter((code) => code !== null);
}
