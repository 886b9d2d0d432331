"""Hand-laid binary property lists that the standard library will not write: hostile shapes
for the loader's Info.plist reader (a key holding U+0000, arrays nested far deeper than any
reader's stack, shared arrays that expand to a hundred million values)."""

import struct


def binary_plist(objects, top=0):
    """A "bplist00" file from already encoded objects (references one or two bytes wide, as
    `ref_size` says); the offset table and trailer are computed here."""
    ref_size = 1 if len(objects) <= 0xFF else 2 if len(objects) <= 0xFFFF else 4
    body = bytearray(b"bplist00")
    offsets = []
    for encode in objects:
        offsets.append(len(body))
        body += encode(ref_size)
    table_offset = len(body)
    offset_size = 1 if table_offset <= 0xFF else 2 if table_offset <= 0xFFFF else 4
    for offset in offsets:
        body += offset.to_bytes(offset_size, "big")
    body += bytes(6) + struct.pack(">BBQQQ", offset_size, ref_size, len(objects), top,
                                   table_offset)
    return bytes(body)


def _marker(kind, count):
    if count < 15:
        return bytes([kind << 4 | count])
    return bytes([kind << 4 | 0xF, 0x13]) + count.to_bytes(8, "big")


def ascii_string(text):
    data = text.encode("ascii")
    return lambda ref_size: _marker(0x5, len(data)) + data


def utf16_string(text):
    data = text.encode("utf-16-be")
    return lambda ref_size: _marker(0x6, len(data) // 2) + data


def array(*refs):
    return lambda ref_size: _marker(0xA, len(refs)) + b"".join(
        r.to_bytes(ref_size, "big") for r in refs)


def dictionary(pairs):
    """`pairs`: (key object index, value object index)."""
    return lambda ref_size: _marker(0xD, len(pairs)) + b"".join(
        k.to_bytes(ref_size, "big") for k, _ in pairs) + b"".join(
        v.to_bytes(ref_size, "big") for _, v in pairs)


def nul_key():
    """A dictionary whose one key is the UTF-16 string "A\\0" (U+0000 inside)."""
    return binary_plist([dictionary([(1, 2)]), utf16_string("A\0"), ascii_string("x")])


def nested_arrays(depth, executable=None):
    """Arrays nested `depth` deep; the root itself, or the value of "Nested" in a dictionary
    that names `executable`."""
    objects = []
    first = 0
    if executable is not None:
        objects = [dictionary([(1, 2), (3, 4)]), ascii_string("CFBundleExecutable"),
                   ascii_string(executable), ascii_string("Nested")]
        first = 4
    for level in range(depth):
        last = level == depth - 1
        objects.append(array() if last else array(first + level + 1))
    return binary_plist(objects)


def expansion_bomb(executable, width=10, levels=8):
    """About 200 bytes whose arrays, each holding `width` references to the next, expand to
    width**levels values under "Bomb" beside CFBundleExecutable."""
    objects = [dictionary([(1, 2), (3, 4)]), ascii_string("CFBundleExecutable"),
               ascii_string(executable), ascii_string("Bomb")]
    for level in range(levels):
        index = 4 + level
        objects.append(array(*[index + 1] * width) if level < levels - 1 else array())
    return binary_plist(objects)
