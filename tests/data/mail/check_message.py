"""Reads a composed message with Python's email package (default policy) and prints what a mail
reader would see: the headers, the part tree, every defect, whether every cid: link has its
part, the decoded text and the pixel size of every JPEG part."""
import re
import struct
import sys
from email import message_from_bytes, policy


def jpeg_size(data):
    """Width x height from the first start-of-frame segment, or a reason it has none."""
    if data[:2] != b"\xff\xd8":
        return "not a JPEG"
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            return "broken JPEG"
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return "%dx%d" % (width, height)
        pos += 2 + length
    return "no frame"


def main():
    raw = open(sys.argv[1], "rb").read()
    msg = message_from_bytes(raw, policy=policy.default)
    out = []
    for name in ("From", "To", "Cc", "Subject"):
        if msg[name] is not None:
            out.append("%s: %s" % (name, msg[name]))
    links, ids, defects = [], [], []

    def walk(part, depth):
        line = "  " * depth + part.get_content_type()
        defects.extend(type(d).__name__ for d in part.defects)
        if part.get_content_maintype() == "text":
            text = part.get_content().replace("\r\n", "\n")
            line += " " + part.get_content_charset()
            if part.get_content_subtype() == "html":
                links.extend(re.findall(r'<img SRC="cid:([^"]+)"', text))
                body = re.search(r"<body>\n(.*)\n</body>", text, re.S)
                out.append(line)
                out.append("  " * depth + "  " + repr(body.group(1) if body else text))
                return
            out.append(line)
            out.append("  " * depth + "  " + repr(text))
            return
        if part.get_content_maintype() == "image":
            line += " %s %s %s" % (part.get_content_disposition(), part.get_filename(),
                                   jpeg_size(part.get_content()))
            if part["Content-ID"] is not None:
                ids.append(part["Content-ID"].strip("<>"))
        out.append(line)
        if part.is_multipart():
            for child in part.iter_parts():
                walk(child, depth + 1)

    walk(msg, 0)
    missing = [link for link in links if link not in ids]
    out.append("defects: %s" % (", ".join(defects) if defects else "none"))
    out.append("cid links: %d, unresolved: %d" % (len(links), len(missing)))
    print("\n".join(out))


main()
