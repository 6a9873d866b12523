// The page's words in the page's language, and the record's fields by the
// codes of the words that name them.

let words = {}; // the page's words in the page's language, by code
let fields = []; // the record's fields in the module's order: {whole, slot}, their words' codes
let language = 0; // 0 English, 1 Japanese, as the module numbers them

function page_language() {
    for (const tag of navigator.languages || [navigator.language]) {
        const lower = String(tag).toLowerCase();
        if (lower.startsWith("ja")) {
            return 1;
        }
        if (lower.startsWith("en")) {
            return 0;
        }
    }
    return 0;
}

function load_words() {
    const table = {};
    for (let i = 0; ; ++i) {
        const code = core.page_word_code(i);
        if (code === 0) {
            return table;
        }
        table[c_text(code)] = c_text(core.page_word(i, language));
    }
}

// Each field by the code of the word that names it for the whole record and
// for a shown slot (null for the field a slot never holds).
function load_fields() {
    const code = (field, of) => {
        const address = core.field_code(field, of);
        return address === 0 ? null : c_text(address);
    };
    const list = [];
    for (let field = 0; field < core.count_field_count(); ++field) {
        list.push({ whole: code(field, WHOLE_RECORD), slot: code(field, SLOT) });
    }
    return list;
}

// A word with its blanks (%s) filled in order.
function fill(code, ...values) {
    let next = 0;
    return words[code].replace(/%s/g, () => String(values[next++]));
}

// The codes of the fields a row holds: "whole" or "slot".
function codes(of) {
    return fields.map((field) => field[of]).filter((code) => code !== null);
}
