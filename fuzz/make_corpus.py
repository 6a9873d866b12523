#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: rating files (valid and each way
of being invalid), report images (the cases with known text) and command
lines. Run it again after changing a case; it rewrites only its own seeds and
leaves other files (regression inputs) alone."""

import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
IMAGE = 1396


def table_entry(n):
    w = n
    for _ in range(8):
        w = (w >> 1) ^ 0xEDB88320 if w & 1 else w >> 1
    return w


TABLE = [table_entry(n) for n in range(256)]


def check_value(data):
    # The file's own rule: a fixed term at every step, not the shifted register.
    fixed = TABLE[255] >> 8
    r = 0xFFFFFFFF
    for b in data[:1392]:
        r = TABLE[(r ^ b) & 0xFF] ^ fixed
    return ~r & 0xFFFFFFFF


def published_crc32(data):
    r = 0xFFFFFFFF
    for b in data[:1392]:
        r = TABLE[(r ^ b) & 0xFF] ^ (r >> 8)
    return ~r & 0xFFFFFFFF


def image(totals=(0, 0, 0, 0, 0), records=None, aux=0):
    """totals: battles, wins, losses, draws, disconnects; records: {slot:
    (rating, battles, wins, draws, losses)}; every other record has 1500."""
    data = bytearray(IMAGE)
    struct.pack_into("<7i", data, 0, 0, aux, *totals)
    for k in range(20):
        struct.pack_into("<i", data, 28 + 68 * k, 1500)
    for k, fields in (records or {}).items():
        struct.pack_into("<5i", data, 28 + 68 * k, *fields)
    return data


def seal(data, size=IMAGE):
    data = bytearray(data)
    struct.pack_into("<I", data, 0, size)
    struct.pack_into("<I", data, 1388, sum(data[:1388]))
    struct.pack_into("<I", data, 1392, check_value(data))
    return data


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


def rating_files():
    played = image((12, 7, 4, 1, 0), {2: (1532, 3, 2, 0, 1), 11: (1490, 9, 5, 1, 3)}, aux=0x1234)
    for k in range(20):  # extra words are carried through untouched
        struct.pack_into("<12i", played, 28 + 68 * k + 20, *range(k, k + 12))
    valid = seal(played)
    write("rating_file", "valid_sealed", valid)
    write("rating_file", "valid_longer_file", valid + b"trailing bytes are ignored" * 8)
    write("rating_file", "short_by_one", valid[:-1])
    write("rating_file", "empty", b"")
    write("rating_file", "wrong_size_word", seal(played, size=1395))
    flipped = bytearray(valid)
    flipped[600] ^= 0x10
    write("rating_file", "flipped_byte", flipped)
    published = bytearray(valid)
    struct.pack_into("<I", published, 1392, published_crc32(published))
    write("rating_file", "published_crc32", published)
    # Only the byte sum wrong, the check value made right over it: nothing but
    # the byte sum check refuses it.
    sum_only = bytearray(valid)
    struct.pack_into("<I", sum_only, 1388, sum(valid[:1388]) + 1)
    struct.pack_into("<I", sum_only, 1392, check_value(sum_only))
    write("rating_file", "byte_sum_only_wrong", sum_only)
    write("rating_file", "default_image_unsealed", image())
    odd = image((-5, 2**31 - 1, -(2**31), 7, -1), {0: (-100, -3, 10, -2, 99)})
    write("rating_file", "valid_inconsistent_counts", seal(odd))


def rating_checks():
    played = image((40, 20, 18, 1, 1), {0: (1600, 30, 15, 1, 14), 11: (1550, 7, 4, 0, 3)})
    valid = seal(played)
    write("rating_check", "valid", valid)
    write("rating_check", "short", valid[:700])
    write("rating_check", "size_word_negative", seal(played, size=0xFFFFFFFF))
    flipped = bytearray(valid)
    flipped[1000] ^= 0x80
    write("rating_check", "byte_sum", flipped)
    wrong_check = bytearray(valid)
    wrong_check[1395] ^= 0x01
    write("rating_check", "check_value", wrong_check)
    write("rating_check", "default_image", image())


def report_images():
    write("report", "default_image", image())
    write("report", "worked_example", image((12, 7, 4, 1, 0), {2: (1532, 3, 2, 0, 1)}))
    # 1/32 and 1/16 of the battles: exact 3.125 and 6.25 round away from zero.
    write("report", "exact_halves", image((32, 1, 0, 0, 0), {0: (1500, 2, 1, 0, 1)}))
    write("report", "only_slot_11", image((0, 0, 0, 0, 0), {11: (1620, 40, 30, 2, 8)}))
    write("report", "hidden_slots_filled",
          image((10, 5, 5, 0, 0), {10: (9999, 77, 7, 7, 7), 12: (8888, 66, 6, 6, 6)}))
    write("report", "small_and_wide_numbers",
          image((123456, 98765, 4321, 10000, 5), {0: (987, 12345, 10000, 2, 2343),
                                                   1: (10000, 1, 1, 0, 0), 3: (-5, 4, 0, 0, 4)}))
    extreme = image((2**31 - 1, -(2**31), 2**31 - 1, -(2**31), -1),
                    {k: (2**31 - 1, 2**31 - 1, -(2**31), 2**31 - 1, -(2**31)) for k in range(10)})
    write("report", "extremes", extreme)
    write("report", "negative_average",
          image((-7, 3, 0, 0, 0), {0: (-2**31, 1, 0, 0, 0), 1: (5, 2**31 - 1, 0, 0, 0)}))
    # 2^24 + 1 battles are 2^24 as a float: both percentages round the other
    # way if the total is taken in double precision.
    write("report", "float_total", image((16777217, 8389447, 0, 0, 0), {0: (1500, 8396997, 0, 0, 0)}))
    write("report", "header_only_bytes", image((3, 2, 1, 0, 0))[:28])
    # Battles of both signs summing to 1 over slots 0 ... 9, so the average is
    # the weighted sum itself, past 2^64 (and below -2^64).
    top, low = 2**31 - 1, -(2**31)
    for name, (up, down) in {"average_past_64_bits": (top, low),
                             "average_below_minus_64_bits": (low, top)}.items():
        records = {k: (up, top, 0, 0, 0) for k in range(5)}
        records.update({k: (down, -top, 0, 0, 0) for k in range(5, 9)})
        records[9] = (down, -(top - 1), 0, 0, 0)
        write("report", name, image((1, 0, 0, 0, 0), records))
    # 20000001 and 20000003 of 16384 battles are exactly 122070.318603515625
    # and 122070.330810546875: a tie at the 17th digit, kept on an even digit
    # and rounded up from an odd one.
    write("report", "ties_at_17_digits", image((16384, 20000001, 0, 0, 0), {0: (1500, 20000003, 0, 0, 0)}))


def command_lines():
    cases = {
        "plain": b"C:\\Games\\Tool\\viewer.exe",
        "quoted_with_arguments": b'"C:\\Games\\My Tool\\viewer.exe" first "second arg"',
        "unquoted_with_space": b"C:\\Program Files\\Tool\\viewer.exe -x",
        "forward_slashes": b"C:/Games/Tool/viewer.exe",
        "mixed_separators": b"D:\\Games/Tool\\sub/viewer.exe",
        # 表 (95 5C), ソ (83 5C), 能 (94 5C): the 0x5C second bytes are no separator.
        "cp932_5c_partners": b"C:\\\x83\x51\x81\x5b\x83\x80\\\x95\x5c\x8e\xa6\\\x94\x5c\x83\x5c\\viewer.exe",
        "cp932_5c_last_folder": b'"C:\\\x95\x5c\\\x94\x5c\\viewer.exe"',
        "bare_name": b"viewer.exe",
        "root_backslash": b"\\viewer.exe",
        "drive_root": b"C:\\viewer.exe",
        "quoted_drive_root": b'"C:\\viewer.exe" arg',
        "unclosed_quote": b'"C:\\Games\\Tool\\viewer.exe',
        "lone_quote": b'"',
        "empty": b"",
        "lead_byte_then_end": b"C:\\Games\\\x95",
        "quote_inside_path": b'C:\\Games\\To"ol\\viewer.exe',
        "long_300": b"C:\\" + b"\\".join([b"abcdefghij"] * 27) + b"\\viewer.exe",
        # 表 at place 259 is one unit: the separator after it is place 260.
        "long_lead_at_259": b"C:\\" + b"a" * 250 + b"\\" + b"bbbbb" + b"\x95\x5c" + b"\\tail\\x.exe",
        "long_separator_at_259": b"C:\\" + b"a" * 256 + b"\\" + b"b" * 40 + b"\\x.exe",
        "long_separator_at_260": b"C:\\" + b"a" * 257 + b"\\" + b"b" * 40 + b"\\x.exe",
        # 512 bytes in code page 932, 260 units with the separator at 259.
        "long_japanese": ("C:\\" + "表" * 256 + "\\x.exe").encode("cp932"),
        # Units whose low byte is a separator, quote, space or NUL: ぜ U+305C,
        # 夢 U+5922, 映 U+6620, 一 U+4E00, the ideographic space U+3000.
        "low_byte_traps": "C:\\ぜ\\一\\a夢b\\映\u3000c\\ぜv.exe ぜ".encode("cp932"),
    }
    for name, line in cases.items():
        write("command_line", name, line)


if __name__ == "__main__":
    rating_files()
    rating_checks()
    report_images()
    command_lines()
