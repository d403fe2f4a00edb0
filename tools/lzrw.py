#!/usr/bin/env python3
"""A second, independent implementation of the control library's compressed
block and block-stream formats, used by the tests to cross-check the C++ codec.

Block: flag byte 0x40 (compressed) or 0x80 (stored, the input follows).
Compressed: a 16-bit control word (high byte first) leads each group of up to
16 items, the first item by bit 15. Bit 0: a literal byte. Bit 1: bytes b0 b1;
distance = b0 << 4 | b1 >> 4; a non-zero distance copies (b1 & 15) + 3 bytes
from that far back; a zero distance is a run: bytes b2 b3 follow, and
((b1 << 8) | b2) + 16 copies of b3 are written.

Block stream: int32 Total (little-endian), then per chunk of up to 32781
source bytes an int32 block size and the block.

Usage: lzrw.py {compress|decompress|stream-compress|stream-decompress} IN OUT
"""
import struct
import sys

CHUNK = 32781


class LzrwError(Exception):
    pass


def compress(data: bytes) -> bytes:
    n = len(data)
    if n > 65534:
        raise LzrwError("input too long for one block")
    table = [0xFFFF] * 4096
    out = bytearray(b"\x40\x00\x00")
    control_at = 1
    items = 0
    bits = 0
    p = 0
    while p < n:
        if len(out) > n:
            break
        if items == 16:
            out[control_at] = bits >> 8
            out[control_at + 1] = bits & 0xFF
            control_at = len(out)
            out += b"\x00\x00"
            items = 0
            bits = 0
        k = 1
        while p + k < n and k < 4095 and data[p + k] == data[p]:
            k += 1
        if k >= 16:
            out += bytes([0, (k - 16) >> 8, (k - 16) & 0xFF, data[p]])
            p += k
            bits = (bits << 1 | 1) & 0xFFFF
        else:
            length = 0
            if p + 2 < n:
                h = ((((data[p] << 4) ^ data[p + 1]) << 4) ^ data[p + 2]) * 40543
                h = ((h & 0xFFFFFFFF) >> 4) & 0xFFF
                cand = table[h]
                table[h] = p & 0xFFFF
                if cand != 0xFFFF and cand < 0x8000 and p - cand < 4096:
                    while length < 18 and p + length < n and data[p + length] == data[cand + length]:
                        length += 1
            if length >= 3:
                word = (p - cand) << 4 | (length - 3)
                out += bytes([word >> 8, word & 0xFF])
                p += length
                bits = (bits << 1 | 1) & 0xFFFF
            else:
                out.append(data[p])
                p += 1
                bits = (bits << 1) & 0xFFFF
        items += 1
    if items != 16:
        bits = (bits << (16 - items)) & 0xFFFF
    out[control_at] = bits >> 8
    out[control_at + 1] = bits & 0xFF
    if len(out) > n:
        return b"\x80" + bytes(data)
    return bytes(out)


def decompress(block: bytes, limit: int = 65534) -> bytes:
    m = len(block)
    if m == 0:
        raise LzrwError("empty block")
    if block[0] == 0x80:
        return bytes(block[1:])
    if block[0] != 0x40:
        raise LzrwError("unknown flag")
    if m <= 3:
        return b""
    out = bytearray()
    control = block[1] << 8 | block[2]
    left = 16
    pos = 3
    while True:
        if left == 0:
            if pos + 2 > m:
                raise LzrwError("control word past the block")
            control = block[pos] << 8 | block[pos + 1]
            pos += 2
            left = 16
        if control & 0x8000:
            if pos + 2 > m:
                raise LzrwError("item past the block")
            distance = block[pos] << 4 | block[pos + 1] >> 4
            if distance:
                if distance > len(out):
                    raise LzrwError("copy before the start")
                for _ in range((block[pos + 1] & 15) + 3):
                    out.append(out[-distance])
                pos += 2
            else:
                if pos + 4 > m:
                    raise LzrwError("run past the block")
                count = (block[pos + 1] << 8 | block[pos + 2]) + 16
                out += bytes([block[pos + 3]]) * count
                pos += 4
        else:
            if pos >= m:
                raise LzrwError("literal past the block")
            out.append(block[pos])
            pos += 1
        if len(out) > limit:
            raise LzrwError("output too long")
        control = (control << 1) & 0xFFFF
        left -= 1
        if pos >= m:
            return bytes(out)


def stream_compress(data: bytes) -> bytes:
    body = bytearray()
    for start in range(0, len(data), CHUNK):
        block = compress(data[start:start + CHUNK])
        body += struct.pack("<i", len(block)) + block
    return struct.pack("<i", len(body)) + bytes(body)


def stream_decompress(data: bytes) -> bytes:
    (total,) = struct.unpack_from("<i", data, 0)
    pos = 4
    out = bytearray()
    while total > 0:
        (size,) = struct.unpack_from("<i", data, pos)
        pos += 4
        if size < 1 or size > CHUNK + 1 or size > total - 4 or pos + size > len(data):
            raise LzrwError("bad block size")
        out += decompress(data[pos:pos + size], CHUNK)
        pos += size
        total -= 4 + size
    return bytes(out)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    action = {
        "compress": compress,
        "decompress": decompress,
        "stream-compress": stream_compress,
        "stream-decompress": stream_decompress,
    }.get(sys.argv[1])
    if action is None:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    try:
        result = action(data)
    except (LzrwError, struct.error) as error:
        print(f"lzrw: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[3], "wb") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main())
