#!/usr/bin/python3
# Writes new-header.bin: the header record image of a new catalogue (default columns, default
# options in their order, settings empty), put together from the byte layout alone.
import struct

def text(value, size):
    data = value.encode()
    assert len(data) < size
    return data + b"\0" * (size - len(data))

def column(name, ident, ctype, width, mode, display, input_, field1, field2):
    record = struct.pack("<Hh", 155, width) + text(name, 16) + bytes([ident, ctype, mode])
    record += text(display, 50) + text(input_, 50) + text(field1, 16) + text(field2, 16)
    assert len(record) == 155
    return record

def integer(name, value):
    return bytes([0, 30]) + text(name, 26) + struct.pack("<h", value)

def textoption(name, value):
    return bytes([2, 108]) + text(name, 26) + text(value, 80)

two_display = '%1%c12" "%2%s", "'
two_input = '%2%c12","%c1" "%1'
columns = [
    column("Date", 1, 2, 75, 0, "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p", "", "Date", "Time"),
    column("Persons", 2, 4, 150, 1, two_display, two_input, "First Name", "Last Name"),
    column("Events", 3, 3, 150, 1, '%1%s", "', "%1", "Event", ""),
    column("Locations", 4, 6, 150, 1, two_display, two_input, "City", "State"),
    column("Notes", 5, 1, 150, 0, "%1", "%1", "notes", ""),
]
options = [integer(n, v) for n, v in [
    ("ModifyHighResOnEdit", 0), ("SaveHighResPictures", 0), ("SaveOriginalPictures", 1),
    ("SaveOriginalPhotoFormat", 1), ("SaveFullScreenFormat", 1), ("SaveFullScreen", 1),
    ("SaveOriginalAfterEditing", 0), ("SaveHiResAfterOrigEditing", 1)]]
options.append(textoption("PictureDelay", "6"))
options += [integer("PictureShowSound", 0), integer("PictureShowAuto", 1),
            integer("CuratorStartupSort", 0), integer("OptionFileCreationDate", 1),
            integer("OptionUseFileCreationDate", 1)]
options += [textoption("LeftMargin", "10"), textoption("TopMargin", "10")]
options += [textoption(n, "") for n in ["HTML_OutputDirectory", "HTML_PrimaryTitle",
            "HTML_SecondaryTitle", "HTML_TrailingFooter", "HTML_OutputFilePrefix",
            "HTML_HomeWebPage", "HTML_BannerHTMLTag"]]
options.append(integer("HTML_PhotosPerPage", 20))
options += [textoption(n, "75") for n in ["JPEG_FullScreenQuality", "JPEG_HighResQuality",
            "JPEG_OriginalQuality", "JPEG_ThumbnailQuality"]]

body = b"".join(columns) + b"\0" * 4
count_at = 104 + len(body)
body += struct.pack("<I", len(options)) + b"".join(options)
length = 104 + len(body)
head = b"VMK\0" + b"\0" * 4 + struct.pack("<HHH", 104, count_at, length) + b"\0" * 90
image = head + body
assert len(image) == length
open("new-header.bin", "wb").write(image)
print(length)
