#!/usr/bin/env python3
"""Writes the security-handler fixtures in tests/fixtures/crypt/.

A small plain PDF (an /Info title and one Flate-compressed content stream) is
encrypted by qpdf in several ways. For each result NAME.pdf, NAME.txt holds
what the tests compare with, all taken from qpdf or from the file's bytes:
the /Encrypt entries and the first /ID string, qpdf's file key
(--show-encryption-key), the title and content stream as stored in the file
(still encrypted) and as qpdf decodes them. Byte values are written in hex.

Run from the repository root: python3 tools/make_crypt_fixtures.py
"""
import json
import os
import re
import subprocess
import zlib

OUT = os.path.join("tests", "fixtures", "crypt")
TITLE = b"Quirefold (test) title \\ with escapes"
CONTENT = b"BT /F1 12 Tf 72 720 Td (Hello, encrypted world) Tj ET\n" * 3

# name, user password, owner password, qpdf encryption arguments
FIXTURES = [
    ("rc4_40_user", "user40", "owner40", ["40", "--print=n", "--modify=n"]),
    ("rc4_40_empty", "", "owner40e", ["40", "--extract=n"]),
    ("rc4_128_user", "userpw", "ownerpw", ["128", "--use-aes=n", "--print=low", "--modify=annotate"]),
    ("rc4_128_empty", "", "secret", ["128", "--use-aes=n", "--extract=n", "--assemble=n"]),
    ("rc4_128_v4", "u", "o", ["128", "--use-aes=n", "--force-V4"]),
    ("aes_128", "u", "o", ["128", "--use-aes=y"]),
    ("aes_256", "u", "o", ["256"]),
]


def plain_pdf():
    stream = zlib.compress(CONTENT)
    title = TITLE.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Title (" + title + b") >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 5 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def qpdf(*args):
    return subprocess.run(["qpdf", *args], check=True, capture_output=True).stdout


def json_bytes(value):
    """qpdf's JSON strings: "b:" hex bytes or "u:" text."""
    if value.startswith("b:"):
        return bytes.fromhex(value[2:])
    return value[2:].encode("latin-1")


def literal_string(data, start):
    """The bytes of the PDF string token at data[start:], escapes resolved."""
    if data[start:start + 1] == b"<":
        end = data.index(b">", start)
        return bytes.fromhex(re.sub(rb"\s", b"", data[start + 1:end]).decode())
    out = bytearray()
    depth = 0
    i = start + 1
    escapes = {b"n": 10, b"r": 13, b"t": 9, b"b": 8, b"f": 12}
    while True:
        c = data[i:i + 1]
        if c == b"\\":
            n = data[i + 1:i + 2]
            if n in escapes:
                out.append(escapes[n])
                i += 2
            elif n.isdigit():
                m = re.match(rb"[0-7]{1,3}", data[i + 1:i + 4])
                out.append(int(m.group(), 8) & 0xFF)
                i += 1 + len(m.group())
            elif n in (b"\r", b"\n"):
                i += 2
                if n == b"\r" and data[i:i + 1] == b"\n":
                    i += 1
            else:
                out += n
                i += 2
            continue
        if c == b"(":
            depth += 1
        elif c == b")":
            if depth == 0:
                return bytes(out)
            depth -= 1
        out += c
        i += 1


def object_start(data, number):
    m = re.search(rb"(?:^|[\r\n])%d 0 obj" % number, data)
    return m.end()


def main():
    os.makedirs(OUT, exist_ok=True)
    plain = os.path.join(OUT, "plain.pdf")
    with open(plain, "wb") as f:
        f.write(plain_pdf())
    for name, user, owner, args in FIXTURES:
        path = os.path.join(OUT, name + ".pdf")
        qpdf(plain, "--static-id", "--allow-weak-crypto", "--object-streams=disable",
             "--encrypt", user, owner, *args, "--", path)
        doc = json.loads(qpdf("--password=" + user, "--json", path))
        objects = doc["qpdf"][1]
        trailer = objects["trailer"]["value"]
        encrypt = objects["obj:" + trailer["/Encrypt"]]["value"]
        values = {
            "user_password": user.encode().hex(),
            "owner_password": owner.encode().hex(),
            "id0": json_bytes(trailer["/ID"][0]).hex(),
            "filter": encrypt["/Filter"],
            "v": encrypt["/V"],
            "r": encrypt["/R"],
            "length": encrypt.get("/Length", 0),
            "p": encrypt["/P"],
            "o": json_bytes(encrypt["/O"]).hex(),
            "u": json_bytes(encrypt["/U"]).hex(),
        }
        if "/CF" in encrypt:
            values["cfm"] = encrypt["/CF"][encrypt["/StmF"]]["/CFM"]
        info = qpdf("--show-encryption", "--show-encryption-key", "--password=" + user, path).decode()
        values["file_key"] = re.search(r"Encryption key = ([0-9a-f]+)", info).group(1)
        owner_info = qpdf("--show-encryption", "--password=" + owner, path).decode()
        values["recovered_user_password"] = re.search(r"User password = (.*)", owner_info).group(1).encode().hex()

        raw = open(path, "rb").read()
        info_ref = trailer["/Info"]
        info_num = int(info_ref.split()[0])
        at = object_start(raw, info_num)
        at = raw.index(b"/Title", at) + len(b"/Title")
        while raw[at:at + 1] in b" \r\n":
            at += 1
        values["string_object"] = info_num
        values["string_encrypted"] = literal_string(raw, at).hex()
        values["string_plain"] = json_bytes(objects["obj:" + info_ref]["value"]["/Title"]).hex()

        page = objects["obj:" + objects["obj:" + objects["obj:" + trailer["/Root"]]["value"]["/Pages"]]
                                         ["value"]["/Kids"][0]]["value"]
        contents = page["/Contents"]
        stream_num = int(contents.split()[0])
        length = objects["obj:" + contents]["stream"]["dict"]["/Length"]
        at = object_start(raw, stream_num)
        at = raw.index(b"stream", at) + len(b"stream")
        at += 2 if raw[at:at + 2] == b"\r\n" else 1
        values["stream_object"] = stream_num
        values["stream_encrypted"] = raw[at:at + length].hex()
        values["stream_decoded"] = qpdf("--password=" + user, "--show-object=" + str(stream_num),
                                        "--filtered-stream-data", path).hex()
        with open(os.path.join(OUT, name + ".txt"), "w") as f:
            f.write(f"# {name}: made by tools/make_crypt_fixtures.py with qpdf\n")
            for key, value in values.items():
                f.write(f"{key} {value}\n")


if __name__ == "__main__":
    main()
