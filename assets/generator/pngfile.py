"""A minimal PNG writer: 8-bit RGB, no alpha, no ancillary chunks.

Nothing time- or machine-dependent goes into the file (no tIME, no text
chunks), and the filter choice per row is a fixed rule, so the same pixels
always give the same bytes.
"""

import struct
import zlib


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa = abs(p - a)
    pb = abs(p - b)
    pc = abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(rows, bpp):
    """Per row, pick the filter with the smallest sum of absolute residuals
    (the usual heuristic); ties go to the lower filter number."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        n = len(row)
        candidates = []
        candidates.append(bytes(row))
        sub = bytearray(n)
        up = bytearray(n)
        avg = bytearray(n)
        pae = bytearray(n)
        for i in range(n):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            x = row[i]
            sub[i] = (x - a) & 0xFF
            up[i] = (x - b) & 0xFF
            avg[i] = (x - ((a + b) >> 1)) & 0xFF
            pae[i] = (x - _paeth(a, b, c)) & 0xFF
        candidates += [bytes(sub), bytes(up), bytes(avg), bytes(pae)]
        best = 0
        best_cost = None
        for k, cand in enumerate(candidates):
            cost = sum(v if v < 128 else 256 - v for v in cand)
            if best_cost is None or cost < best_cost:
                best, best_cost = k, cost
        out.append(best)
        out += candidates[best]
        prev = row
    return bytes(out)


def write_rgb(path, width, height, pixels):
    """pixels: bytes/bytearray of width * height * 3 values, rows top to bottom."""
    assert len(pixels) == width * height * 3
    stride = width * 3
    rows = [pixels[y * stride:(y + 1) * stride] for y in range(height)]
    raw = _filter_rows(rows, 3)
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(raw, 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_grey_as_rgb(path, width, height, values):
    """values: width * height integers 0..255; written as neutral RGB."""
    px = bytearray(width * height * 3)
    for i, v in enumerate(values):
        px[3 * i] = px[3 * i + 1] = px[3 * i + 2] = v
    write_rgb(path, width, height, px)


def read_rgb(path):
    """Reads an 8-bit RGB or RGBA PNG (no interlace); returns (width, height,
    bytes of RGB). Enough for our own pictures and for checking them."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 8
    idat = b""
    width = height = colour_type = 0
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
            colour_type = body[9]
        elif tag == b"IDAT":
            idat += body
    bpp = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    p = 0
    for _ in range(height):
        ftype = raw[p]
        p += 1
        row = bytearray(raw[p:p + stride])
        p += stride
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                row[i] = (row[i] + a) & 0xFF
            elif ftype == 2:
                row[i] = (row[i] + b) & 0xFF
            elif ftype == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                row[i] = (row[i] + _paeth(a, b, c)) & 0xFF
        if bpp == 4:
            out += bytes(v for k, v in enumerate(row) if k % 4 != 3)
        else:
            out += row
        prev = row
    return width, height, bytes(out)
