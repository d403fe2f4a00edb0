#!/usr/bin/env python3
"""Writes the filter test vectors in tests/fixtures/filters/.

Every encoded form here comes from an encoder that is not the toolkit's:
Python's zlib, base64 and binascii modules, and the small LZW, RunLength and
PNG-predictor encoders below, written from the PDF and PNG specifications.
Each vector is NAME.enc (the encoded bytes) and NAME.dec (what they decode
to); vectors.txt lists them as "NAME FILTER [PARAMETERS]".

Run from the repository root: python3 tools/make_filter_vectors.py
"""
import base64
import binascii
import os
import zlib

OUT = os.path.join("tests", "fixtures", "filters")


def lcg_bytes(n, seed, alphabet=256):
    """Reproducible pseudo-random bytes, independent of Python's random."""
    out = bytearray()
    x = seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) % alphabet)
    return bytes(out)


TEXT = (b"The quick brown fox jumps over the lazy dog. " * 40) + b"\x00\x01\xfe\xff"
BINARY = lcg_bytes(3000, 7)
ZEROS = bytes(1000)


class BitWriter:
    def __init__(self):
        self.acc = 0
        self.n = 0
        self.out = bytearray()

    def put(self, code, width):
        self.acc = (self.acc << width) | code
        self.n += width
        while self.n >= 8:
            self.n -= 8
            self.out.append((self.acc >> self.n) & 0xFF)

    def finish(self):
        if self.n:
            self.out.append((self.acc << (8 - self.n)) & 0xFF)
        return bytes(self.out)


def lzw_encode(data, early, clear_when_full=True):
    """PDF LZWDecode encoder. The decoder's table is one entry behind the
    encoder's, so the width grows when next_code - 1 + early reaches a power
    of two. With clear_when_full False the table stops growing when full and
    codes stay 12 bits wide (no clear code)."""
    w_bits = BitWriter()
    width = 9

    def reset():
        return {bytes([i]): i for i in range(256)}, 258

    table, next_code = reset()
    w_bits.put(256, width)
    w = b""
    for byte in data:
        wc = w + bytes([byte])
        if wc in table:
            w = wc
            continue
        w_bits.put(table[w], width)
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
        if width < 12 and next_code - 1 + early >= (1 << width):
            width += 1
        if clear_when_full and next_code + early >= 4096:
            w_bits.put(256, width)
            table, next_code = reset()
            width = 9
        w = bytes([byte])
    if w:
        w_bits.put(table[w], width)
        # The end-of-data code follows the last code at the decoder's width.
        if next_code < 4096:
            next_code += 1
        if width < 12 and next_code - 1 + early >= (1 << width):
            width += 1
    w_bits.put(257, width)
    return w_bits.finish()


def rle_encode(data):
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 3:
            out += bytes([257 - run, data[i]])
            i += run
        else:
            j = i
            while j < len(data) and j - i < 128:
                if j + 2 < len(data) and data[j] == data[j + 1] == data[j + 2]:
                    break
                j += 1
            out.append(j - i - 1)
            out += data[i:j]
            i = j
    out.append(128)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_encode(data, columns, bpp, tags):
    """Rows of `columns` bytes, each row filtered with the next tag of `tags`."""
    out = bytearray()
    above = bytes(columns)
    for r, start in enumerate(range(0, len(data), columns)):
        row = data[start:start + columns]
        tag = tags[r % len(tags)]
        out.append(tag)
        for j, x in enumerate(row):
            left = row[j - bpp] if j >= bpp else 0
            up = above[j] if j < len(above) else 0
            up_left = above[j - bpp] if j >= bpp else 0
            pred = [0, left, up, (left + up) // 2, paeth(left, up, up_left)][tag]
            out.append((x - pred) & 0xFF)
        above = row
    return bytes(out)


def tiff_encode(data, columns, colors, bpc):
    """TIFF predictor 2: every sample minus the same sample of the pixel
    before, row by row; padding bits at a row's end stay as they are."""
    row_bytes = (columns * colors * bpc + 7) // 8
    out = bytearray()
    for start in range(0, len(data), row_bytes):
        row = data[start:start + row_bytes]
        bits = "".join(format(b, "08b") for b in row)
        count = min(columns * colors, len(bits) // bpc)
        samples = [int(bits[i * bpc:(i + 1) * bpc], 2) for i in range(count)]
        diffs = [(samples[i] - (samples[i - colors] if i >= colors else 0)) % (1 << bpc) for i in range(count)]
        coded = "".join(format(d, f"0{bpc}b") for d in diffs) + bits[count * bpc:]
        out += bytes(int(coded[i:i + 8], 2) for i in range(0, len(coded), 8))
    return bytes(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    vectors = []

    def add(name, filt, enc, dec, params=""):
        with open(os.path.join(OUT, name + ".enc"), "wb") as f:
            f.write(enc)
        with open(os.path.join(OUT, name + ".dec"), "wb") as f:
            f.write(dec)
        vectors.append(f"{name} {filt} {params}".rstrip())

    # ASCIIHex: lower and upper case, line breaks between digits.
    hexed = binascii.hexlify(BINARY[:200]).decode()
    add("hex_lines", "ASCIIHex",
        ("\n".join(hexed[i:i + 64] for i in range(0, len(hexed), 64)) + ">").encode(), BINARY[:200])
    add("hex_upper", "ASCIIHex", binascii.hexlify(TEXT).upper() + b">", TEXT)

    # ASCII85: every length of final group, zero groups, line breaks.
    for n in range(0, 9):
        data = BINARY[:n]
        add(f"a85_len{n}", "ASCII85", base64.a85encode(data) + b"~>", data)
    for data, name in ((b"\x41\x00", "a85_carry"), (b"\xff\xff\xff", "a85_high"),
                       (bytes(8) + b"ab", "a85_zeros")):
        add(name, "ASCII85", base64.a85encode(data) + b"~>", data)
    add("a85_wrapped", "ASCII85", base64.a85encode(BINARY, wrapcol=72) + b"~>", BINARY)

    # Flate at every level zlib has.
    for level in (0, 1, 6, 9):
        add(f"flate_text_l{level}", "Flate", zlib.compress(TEXT, level), TEXT)
    add("flate_binary", "Flate", zlib.compress(BINARY, 9), BINARY)
    add("flate_empty", "Flate", zlib.compress(b""), b"")

    # RunLength.
    add("rle_mixed", "RunLength", rle_encode(b"abc" + b"x" * 300 + BINARY[:500] + ZEROS[:129]),
        b"abc" + b"x" * 300 + BINARY[:500] + ZEROS[:129])

    # LZW: both early-change settings, long enough for 12-bit codes and
    # clear codes, and a table that fills up without a clear code.
    small = lcg_bytes(30000, 11, alphabet=4)
    wide = lcg_bytes(12000, 5, alphabet=64)
    for early in (0, 1):
        add(f"lzw_text_e{early}", "LZW", lzw_encode(TEXT, early), TEXT, f"early={early}")
        add(f"lzw_wide_e{early}", "LZW", lzw_encode(wide, early), wide, f"early={early}")
        add(f"lzw_small_e{early}", "LZW", lzw_encode(small, early), small, f"early={early}")
        add(f"lzw_full_e{early}", "LZW", lzw_encode(wide, early, clear_when_full=False), wide,
            f"early={early}")

    # PNG predictors: every tag, one and three bytes per pixel, and a last
    # row cut short.
    image = lcg_bytes(24 * 20, 3, alphabet=32)
    for bpp in (1, 3):
        add(f"png_bpp{bpp}", "PNG", png_encode(image, 24, bpp, [0, 1, 2, 3, 4]), image,
            f"columns=24 bpp={bpp}")
    add("png_short_row", "PNG", png_encode(image[:24 * 3 + 10], 24, 1, [4, 2, 1, 3]),
        image[:24 * 3 + 10], "columns=24 bpp=1")

    # TIFF predictor 2: every sample size, several colours, rows that end
    # inside a byte, and a last row cut short.
    for columns, colors, bpc in ((7, 3, 8), (5, 2, 16), (9, 1, 1), (5, 3, 2), (3, 2, 4)):
        row_bytes = (columns * colors * bpc + 7) // 8
        data = lcg_bytes(row_bytes * 6 + row_bytes // 2, 7 + bpc)
        add(f"tiff_c{colors}_b{bpc}", "TIFF", tiff_encode(data, columns, colors, bpc), data,
            f"columns={columns} colors={colors} bpc={bpc}")

    with open(os.path.join(OUT, "vectors.txt"), "w") as f:
        f.write("# name filter [parameters]; made by tools/make_filter_vectors.py\n")
        f.write("\n".join(vectors) + "\n")


if __name__ == "__main__":
    main()
