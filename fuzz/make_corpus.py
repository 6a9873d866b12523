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


class HistoryInput:
    """Builds an input as fuzz/history_fuzz.cpp reads it: the CSV buffer's
    size, then copies, each a mode byte (name: bits 0-1, time: bits 2-3,
    bytes: bits 4-6), the earlier copy it may repeat, its time, name and
    bytes."""

    BASE, RAW, EARLIER, EDGE = 0, 1, 2, 3  # time modes
    KEPT_AT_BASE, RAW_NAME, EARLIER_NAME, KEPT_AT_FILE_TIME = 0, 1, 2, 3  # name modes
    EDIT, REPEAT, REPEAT_LONGER, RAW_BYTES, FLIPPED, CUT = 0, 3, 4, 5, 6, 7  # bytes modes
    FIELDS = ["battles", "wins", "losses", "draws", "disconnects", "rating", "slot_battles",
              "slot_wins", "slot_draws", "slot_losses", "aux", "extra", "hidden_battles"]

    def __init__(self, csv_buffer_byte):
        self.data = bytearray([csv_buffer_byte])

    def copy(self, name, time, content, earlier=0):
        """name: ("kept", base_offset, kept_how[, extra...]) | ("raw", bytes) |
        ("earlier",) | ("kept_at_file_time", kept_how[, extra...]);
        time: ("base", offset) | ("raw", seconds) | ("earlier",) | ("edge", which, step);
        content: ("edit", [(field, slot, how, value...)]) | ("repeat",) |
        ("repeat_longer", count, byte) | ("raw", bytes) | ("flipped", at, mask) | ("cut", length)"""
        modes = {"kept": 0, "raw": 1, "earlier": 2, "kept_at_file_time": 3}
        times = {"base": 0, "raw": 1, "earlier": 2, "edge": 3}
        contents = {"edit": 0, "repeat": 3, "repeat_longer": 4, "raw": 5, "flipped": 6, "cut": 7}
        self.data += bytes([modes[name[0]] | times[time[0]] << 2 | contents[content[0]] << 4, earlier])
        if time[0] == "base":
            self.data.append(time[1])
        elif time[0] == "raw":
            self.data += struct.pack("<q", time[1])
        elif time[0] == "edge":
            self.data += bytes([time[1], time[2] & 0xFF])
        if name[0] == "kept":
            self.data.append(name[1])
            self.kept(name[2:])
        elif name[0] == "raw":
            self.data += bytes([len(name[1])]) + name[1]
        elif name[0] == "kept_at_file_time":
            self.kept(name[1:])
        if content[0] == "edit":
            self.data.append(len(content[1]) - 1)
            for field, slot, how, *value in content[1]:
                # A byte that picks both: the slot as what % 11 in report
                # order, the field as (what >> 4) % 13.
                index = self.FIELDS.index(field)
                what = next(w for w in range(256) if w % 11 == slot and (w >> 4) % 13 == index)
                self.data.append(what)
                self.data.append(how)
                if how % 4 == 2:
                    self.data.append(value[0] & 0xFF)
                elif how % 4 == 3:
                    self.data += struct.pack("<i", value[0])
        elif content[0] == "repeat_longer":
            self.data += bytes(content[1:3])
        elif content[0] == "raw":
            assert len(content[1]) % 8 == 0
            self.data += bytes([len(content[1]) // 8]) + content[1]
        elif content[0] == "flipped":
            self.data += struct.pack("<H", content[1]) + bytes([content[2]])
        elif content[0] == "cut":
            self.data += struct.pack("<H", content[1])
        return self

    def kept(self, how):
        """how: (bits[, number][, digits][, (at, byte)]): bits 0-1 the number
        (0 and 1: none, 3: the next byte), 0x10 a number of any digits, 0x20
        one byte changed."""
        bits, *rest = how
        self.data.append(bits)
        if bits % 4 == 3:
            self.data.append(rest.pop(0))
        if bits & 0x10:
            digits = rest.pop(0)
            self.data += bytes([len(digits) - 1]) + bytes(int(chr(d)) for d in digits)
        if bits & 0x20:
            self.data += bytes(rest.pop(0))

    @staticmethod
    def played(slot, battles_up, rating):
        """An edit list: slot `slot`'s battles and the total up by battles_up (0 ... 3)
        and the slot's rating set to a small signed value."""
        return [("battles", 0, battles_up << 2), ("slot_battles", slot, battles_up << 2),
                ("rating", slot, 2, rating)]


def histories():
    H = HistoryInput
    play = H.played
    seeds = {}
    # Kept names and file times mixed, in and out of their order.
    seeds["kept_and_file_times"] = (
        H(140)
        .copy(("kept", 3, 0), ("base", 0), ("edit", play(0, 2, 10)))
        .copy(("raw", b"backup.sav"), ("base", 1), ("edit", play(3, 1, -20)))
        .copy(("kept", 5, 2), ("base", 7), ("edit", play(10, 3, 40)))
        .copy(("raw", b"Rating.sav"), ("base", 6), ("edit", play(1, 1, 5))))
    # Copies of one image: the earliest stands; longer files hold the same image.
    seeds["duplicates"] = (
        H(20)
        .copy(("raw", b"late.sav"), ("base", 5), ("edit", play(2, 2, 7)))
        .copy(("raw", b"early.sav"), ("base", 1), ("repeat",), earlier=0)
        .copy(("raw", b"same_time.sav"), ("earlier",), ("repeat_longer", 3, 0x41), earlier=1)
        .copy(("earlier",), ("base", 1), ("repeat",), earlier=1)
        # Another image between two copies of one.
        .copy(("raw", b"between.sav"), ("base", 6), ("edit", play(3, 1, 2)))
        .copy(("raw", b"later.sav"), ("base", 7), ("repeat",), earlier=0))
    # Damaged and cut files, and bytes of any kind.
    seeds["invalid_files"] = (
        H(3)
        .copy(("raw", b"good.sav"), ("base", 0), ("edit", play(4, 1, 1)))
        .copy(("raw", b"flipped.sav"), ("base", 1), ("flipped", 600, 0x10))
        .copy(("raw", b"cut.sav"), ("base", 2), ("cut", 1395))
        .copy(("raw", b"empty.sav"), ("base", 3), ("cut", 0))
        .copy(("raw", b"noise.sav"), ("base", 4), ("raw", bytes(range(64)))))
    # Total battles fall: a restart; then the file goes on.
    seeds["restart"] = (
        H(60)
        .copy(("raw", b"1.sav"), ("base", 0), ("edit", play(0, 3, 30)))
        .copy(("raw", b"2.sav"), ("base", 1), ("edit", play(0, 3, 40)))
        .copy(("raw", b"3.sav"), ("base", 2), ("edit", [("battles", 0, 2, -5)]))
        .copy(("raw", b"4.sav"), ("base", 3), ("edit", play(7, 1, -3))))
    # One time for all: by total battles, then by name; kept numbers by value.
    seeds["equal_times"] = (
        H(255)
        .copy(("kept_at_file_time", 0), ("base", 0), ("edit", [("aux", 0, 3, 1)]))
        .copy(("kept_at_file_time", 3, 10), ("earlier",), ("edit", [("aux", 0, 3, 2)]))
        .copy(("kept_at_file_time", 2), ("earlier",), ("edit", [("extra", 5, 3, 3)]))
        .copy(("raw", b"z.sav"), ("earlier",), ("edit", [("hidden_battles", 0, 3, 9)]))
        .copy(("raw", b"a.sav"), ("earlier",), ("edit", play(9, 1, 2))))
    # Names that only look kept: a 30 February, -1, -02, a long number, 'z'.
    seeds["kept_lookalikes"] = (
        H(90)
        .copy(("kept", 0, 0x20, (11, ord("1"))), ("base", 2), ("edit", play(0, 1, 1)))
        .copy(("kept", 1, 0x10, b"1"), ("base", 3), ("edit", play(1, 1, 2)))
        .copy(("kept", 2, 0x10, b"02"), ("base", 4), ("edit", play(2, 1, 3)))
        .copy(("kept", 3, 0x10, b"123456789012345678901234"), ("base", 5),
              ("edit", play(3, 1, 4)))
        .copy(("kept", 4, 0x20, (22, ord("z"))), ("base", 6), ("edit", play(4, 1, 5))))
    # File times at and past the years 1970 ... 9999, and any time at all.
    seeds["time_edges"] = (
        H(7)
        .copy(("raw", b"first.sav"), ("edge", 0, 0), ("edit", play(0, 1, 1)))
        .copy(("raw", b"before.sav"), ("edge", 0, -1), ("edit", play(1, 1, 1)))
        .copy(("raw", b"last.sav"), ("edge", 1, -1), ("edit", play(2, 1, 1)))
        .copy(("raw", b"after.sav"), ("edge", 1, 0), ("edit", play(3, 1, 1)))
        .copy(("kept_at_file_time", 0), ("raw", -(2 ** 63)), ("edit", play(5, 1, 1)))
        .copy(("raw", b"huge.sav"), ("raw", 2 ** 63 - 1), ("edit", play(6, 1, 1))))
    # Names that need quotes or repair in the CSV, with a one-byte buffer.
    seeds["csv_names"] = (
        H(0)
        .copy(("raw", b'a,"b"\r\nc.sav'), ("base", 0), ("edit", play(0, 1, 1)))
        .copy(("raw", b"\x93\xbc\xe3\x81,\xed\xa0\x80\xf4\x90.sav"), ("base", 1),
              ("edit", play(1, 1, 1)))
        .copy(("raw", "鴇ヶ峰 瑛士.sav".encode()), ("base", 2), ("edit", play(10, 1, 1)))
        .copy(("raw", b"lf\n.sav"), ("base", 2), ("edit", play(9, 1, 1)))
        .copy(("raw", b""), ("base", 3), ("edit", [("wins", 0, 3, -7), ("rating", 10, 3, 2 ** 31 - 1)])))
    # Words of any size: the average past 64 bits, negative counts.
    seeds["wide_figures"] = (
        H(33)
        .copy(("raw", b"w.sav"), ("base", 0),
              ("edit", [("battles", 0, 3, 2 ** 31 - 1), ("slot_battles", 0, 3, 2 ** 31 - 1),
                        ("rating", 0, 3, -(2 ** 31)), ("slot_battles", 1, 3, 2 ** 31 - 1)]))
        .copy(("raw", b"x.sav"), ("base", 1),
              ("edit", [("slot_battles", 2, 3, -(2 ** 31)), ("draws", 0, 3, -1)])))
    for name, data in seeds.items():
        write("history", name, data.data)


if __name__ == "__main__":
    rating_files()
    rating_checks()
    report_images()
    command_lines()
    histories()
