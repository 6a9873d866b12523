#!/usr/bin/env python3
"""Compares the program's report with an independent reference written from
the file format and the report's rules alone: Python integers for the average,
a float32 round trip for the total, Decimal rounding of the 17-digit text, and
Python's own code page 932 codec for the text.

    report_reference.py COUNT SEED COMMAND...

COMMAND reads sealed rating images on standard input and writes each report
followed by a NUL (tests/support/print_reports.cpp)."""
import random
import struct
import subprocess
import sys
from decimal import ROUND_HALF_UP, Decimal


def check_table():
    table = []
    for n in range(256):
        w = n
        for _ in range(8):
            w = (w >> 1) ^ 0xEDB88320 if w & 1 else w >> 1
        table.append(w)
    return table


TABLE = check_table()
STEP_TERM = TABLE[255] >> 8


def check_value(data):
    r = 0xFFFFFFFF
    for byte in data[:1392]:
        r = TABLE[(r ^ byte) & 0xFF] ^ STEP_TERM
    return ~r & 0xFFFFFFFF


def fresh_words():
    """The 347 words of a fresh file: nothing played, each character at 1500."""
    words = [0] * 347
    for k in range(20):
        words[7 + 17 * k] = 1500
    return words


def sealed(words):
    data = bytearray(struct.pack("<347i", *words) + bytes(8))
    struct.pack_into("<i", data, 0, 1396)
    struct.pack_into("<I", data, 1388, sum(data[:1388]))
    struct.pack_into("<I", data, 1392, check_value(data))
    return bytes(data)


NAMES = ["鴇ヶ峰 瑛士", "鴇ヶ峰 千鶴", "澪那", "瑞葉", "グラディナ", "ヴェルナ207", "ザルヴァ",
         "リゼ・オルフェリア", "フェルミナ", "オルフェリア", "鴇ヶ峰 ", "鴇ヶ峰 葉月", "鴇ヶ峰 "]
HIDDEN = {10, 12}


def as_float32(value):
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def percent(numerator, total, decimals):
    if total == 0:
        return "0." + "0" * decimals
    value = float(numerator) / as_float32(total) * 100.0
    digits17 = Decimal("%.16e" % value)
    text = format(digits17.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP), "f")
    if value < 0 and not text.startswith("-"):
        text = "-" + text
    return text


def padded(value, width, zeros):
    sign = "-" if value < 0 else ""
    digits = str(abs(value))
    if zeros:
        return sign + digits.rjust(width - len(sign), "0")
    return (sign + digits).rjust(width)


def average_rating(records):
    """Over records 0 ... 9, each (rating, battles, ...): Python integers, the
    quotient truncated toward zero."""
    total = sum(r[1] for r in records[:10])
    if total == 0:
        return 1500
    weighted = sum(r[0] * r[1] for r in records[:10])
    quotient = abs(weighted) // abs(total)
    return quotient if (weighted >= 0) == (total > 0) else -quotient


def report(data):
    words = struct.unpack("<349i", data)
    battles, wins, losses, draws, disconnects = words[2:7]
    records = [words[7 + 17 * k: 24 + 17 * k] for k in range(20)]
    average = average_rating(records)
    text = "通算成績 %d戦 %d勝 %d敗 %d分 %d切断" % (battles, wins, losses, draws, disconnects)
    text += "　　勝率:%s%%\r\n" % percent(wins, battles, 2)
    text += "平均RP:%s\r\n\r\n" % padded(average, 4, True)
    for k, name in enumerate(NAMES):
        if k in HIDDEN:
            continue
        rating, slot_battles, slot_wins, slot_draws, slot_losses = records[k][:5]
        text += "%s戦 %s勝 %s敗 %s分　RP:%s" % (
            padded(slot_battles, 4, False), padded(slot_wins, 4, False),
            padded(slot_losses, 4, False), padded(slot_draws, 4, False), padded(rating, 4, True))
        text += " (%s%%)　%s\r\n" % (percent(slot_battles, battles, 1), name)
    return text.encode("cp932")


def random_word(rng):
    kind = rng.random()
    if kind < 0.3:
        return rng.randint(-2**31, 2**31 - 1)
    if kind < 0.5:
        return rng.choice([0, 1, -1, 2**31 - 1, -2**31, 1500, 9999, 10000, 16777217])
    if kind < 0.8:
        return rng.randint(0, 100)
    return rng.randint(-50000, 2000000)


def random_images(count, seed):
    """`count` sealed images of random words, the same for the same seed."""
    rng = random.Random(seed)
    images = []
    for _ in range(count):
        words = [random_word(rng) for _ in range(347)]
        if rng.random() < 0.3:
            words[2] = 0  # no battles: every rate shows zero
        images.append(sealed(words))
    return images


def main():
    count, seed, command = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    images = random_images(count, seed)
    shown = subprocess.run(command, input=b"".join(images), capture_output=True, check=True,
                           timeout=600).stdout.split(b"\0")
    if len(shown) != count + 1:
        print("expected %d reports, got %d" % (count, len(shown) - 1))
        return 1
    mismatches = [i for i in range(count) if shown[i] != report(images[i])]
    for i in mismatches[:3]:
        print("image %d:\n shown:    %r\n expected: %r" % (i, shown[i], report(images[i])))
    print("%d reports compared, %d differ" % (count, len(mismatches)))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
