/*
 * Checks the layout stream byte for byte, and how it reads damaged input. Hex, Ascii and Join
 * build expected byte strings. CommonFields, DefaultTextFields and PhotoFields give one object's
 * fields as written for the defaults used by ExampleDocument. The tests cover class references in
 * short and long form, string length prefixes at their limits, and text that is not UTF-8. They
 * also cover streams that break off or refer to the wrong index, stored values the reader resets,
 * photos marked not found, and the cap on object count.
 */
#include "print/LayoutStream.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Any character that is not a hex digit is skipped, so spaces may group the bytes freely: "9CFF
// FF" gives 9C FF. A trailing odd digit is dropped.
std::vector<std::uint8_t> Hex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::uint8_t> Ascii(std::string_view text)
{
    // The bytes of the text alone, with no length and no terminator.
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The fields every object starts with, for a rectangle at (-100, 0)-(100, 50) with the
// defaults of a new object, then the kind and the default roundness.
std::vector<std::uint8_t> CommonFields(unsigned kind)
{
    // Numbers are little-endian, 32 bits each: 9CFFFFFF is -100, 64000000 is 100 and 32000000 is
    // 50. The kind follows as two bytes, low byte first, then the roundness 32 twice.
    return Join({Hex("9CFFFFFF 00000000 64000000 32000000" // position
                     "9CFFFFFF 00000000 64000000 32000000" // drag rectangle
                     "00000000" // frame style
                     "0100 06000000 01000000 01000000 00000000" // pen flag, pen
                     "0100 00000000 C0C0C000 00000000"), // brush flag, brush
                 {static_cast<std::uint8_t>(kind), 0},
                 Hex("20000000 20000000")});
}

std::vector<std::uint8_t> DefaultTextFields()
{
    // The face name fills a fixed 32-byte field, padded with zeros.
    std::vector<std::uint8_t> face = Ascii("Arial");
    face.resize(32, 0);
    // Kind 4, then the text with a one-byte length (25), then the remaining text fields and the
    // face.
    return Join({CommonFields(4),
                 {25},
                 Ascii("Double click to edit text"),
                 Hex("00000000"),
                 Hex("8C000000 00000000 00000000 00000000 BC020000 0000000000000000"),
                 face});
}

std::vector<std::uint8_t> PhotoFields()
{
    // Crop mode 0, crop (10, 20)-(300, 200), displayed 290 x 180, full 400 x 300, name "Beach".
    return Join({CommonFields(5),
                 Hex("00000000 0A000000 14000000 2C010000 C8000000 22010000 B4000000"
                     "00000000 00000000 90010000 2C010000"),
                 {5},
                 Ascii("Beach")});
}

LayoutDocument ExampleDocument()
{
    const LayoutRect at{-100, 0, 100, 50};
    LayoutDocument document;
    // The second text box repeats the first's class, so it is written as a reference ("0180")
    // instead of naming the class again.
    document.add(std::make_unique<CDrawText>(at));
    document.add(std::make_unique<CDrawText>(at));
    document.add(std::make_unique<CDrawRect>(at));
    auto photo = std::make_unique<CDrawImage>(at);
    photo->cropRect = {10, 20, 300, 200};
    photo->displayedSize = {290, 180};
    photo->fullRect = {0, 0, 400, 300};
    photo->photoName = "Beach";
    document.add(std::move(photo));
    return document;
}

void ExpectSameObjects(const LayoutDocument &a, const LayoutDocument &b)
{
    ASSERT_EQ(a.objects().size(), b.objects().size());
    for (std::size_t i = 0; i < a.objects().size(); ++i) {
        SCOPED_TRACE(i);
        // Only the fields the stream stores are compared.
        EXPECT_TRUE(SameStoredFields(*a.objects()[i], *b.objects()[i]));
    }
}

LayoutDocument Read(const std::vector<std::uint8_t> &bytes, std::vector<std::string> &messages)
{
    LayoutDocument document;
    // The return value is ignored; tests judge a read by its objects and messages.
    ReadLayoutStream(bytes, document, messages);
    return document;
}

TEST(LayoutStreamTest, ExampleByteForByte)
{
    // A new class is written as FFFF, schema 0000, a 16-bit name length and the name. Classes and
    // objects share one index count: CDrawText is 1, the two text boxes are 2 and 3, CDrawRect is
    // 4. A reference to a class is its index with the top bit set, so 0180 is class 1.
    const auto expected =
        Join({Hex("FFFF 0000 0900"), Ascii("CDrawText"), DefaultTextFields(), Hex("0180"),
              DefaultTextFields(), Hex("FFFF 0000 0900"), Ascii("CDrawRect"), CommonFields(0),
              Hex("FFFF 0000 0A00"), Ascii("CDrawImage"), PhotoFields()});
    const LayoutDocument document = ExampleDocument();
    const auto written = WriteLayoutStream(document);
    EXPECT_EQ(written, expected);

    std::vector<std::string> messages;
    const LayoutDocument read = Read(written, messages);
    EXPECT_TRUE(messages.empty());
    ExpectSameObjects(read, document);
    EXPECT_EQ(WriteLayoutStream(read), written);
}

// Classes and objects share the indices, so a class first named after 0x7FFE indices is
// referred to in the long form.
TEST(LayoutStreamTest, ClassIndicesFromHexSevenFFFUseTheLongForm)
{
    struct Case
    {
        int rectangles; // before the first text box
        std::vector<std::uint8_t> secondTextReference;
    };
    // With N rectangles first, CDrawRect is index 1, the rectangles are 2..N+1 and CDrawText is
    // N+2. For 32764 rectangles that is 0x7FFE, referred to as 0xFFFE (FE FF). For 32765 it is
    // 0x7FFF, which needs the marker FF7F followed by 32-bit 0x80007FFF.
    for (const Case &c : {Case{32764, Hex("FE FF")}, Case{32765, Hex("FF7F FF7F0080")}}) {
        SCOPED_TRACE(c.rectangles);
        LayoutDocument document;
        for (int i = 0; i < c.rectangles; ++i)
            document.add(std::make_unique<CDrawRect>(LayoutRect{i, 0, i + 10, 10}));
        document.add(std::make_unique<CDrawText>(LayoutRect{0, 0, 10, 10}));
        auto second = std::make_unique<CDrawText>(LayoutRect{1, 1, 10, 10});
        second->text = "second";
        document.add(std::move(second));
        document.add(std::make_unique<CDrawRect>(LayoutRect{5, 5, 6, 6}));

        const auto written = WriteLayoutStream(document);
        // Every rectangle after the first is a two-byte class reference followed by its fields.
        const std::size_t rectBytes = 2 + CommonFields(0).size();
        // The first rectangle names its class: 13 bytes more than a reference.
        const std::size_t secondAt =
            13 + c.rectangles * rectBytes + 2 + 2 + 2 + 9 + DefaultTextFields().size();
        ASSERT_GT(written.size(), secondAt + c.secondTextReference.size());
        EXPECT_TRUE(std::equal(c.secondTextReference.begin(), c.secondTextReference.end(),
                               written.begin() + static_cast<std::ptrdiff_t>(secondAt)));
        // The rectangle class keeps its short index 1.
        EXPECT_EQ(written[written.size() - rectBytes], 0x01);
        EXPECT_EQ(written[written.size() - rectBytes + 1], 0x80);

        std::vector<std::string> messages;
        const LayoutDocument read = Read(written, messages);
        EXPECT_TRUE(messages.empty());
        ExpectSameObjects(read, document);
        EXPECT_EQ(WriteLayoutStream(read), written);
    }
}

TEST(LayoutStreamTest, StringPrefixesAtTheirEdges)
{
    struct Case
    {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Lengths below 255 take one byte. From 255 up to 0xFFFD, FF is followed by 16 bits. 0xFFFE
    // and above use FF FFFF followed by 32 bits, because the 16-bit values FFFE and FFFF have
    // meanings of their own.
    for (const Case &c : {Case{0, Hex("00")}, Case{254, Hex("FE")}, Case{255, Hex("FF FF00")},
                          Case{0xFFFD, Hex("FF FDFF")}, Case{0xFFFE, Hex("FF FFFF FEFF0000")},
                          Case{0x10000, Hex("FF FFFF 00000100")}}) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> out;
        const std::string text(c.length, 'a');
        PutLayoutString(out, text);
        ASSERT_EQ(out.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), out.begin()));

        LayoutDocument document;
        auto box = std::make_unique<CDrawText>(LayoutRect{0, 0, 10, 10});
        box->text = text;
        document.add(std::move(box));
        std::vector<std::string> messages;
        const LayoutDocument read = Read(WriteLayoutStream(document), messages);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(read.objects().size(), 1u);
        EXPECT_EQ(static_cast<const CDrawText &>(*read.objects()[0]).text, text);
    }
}

TEST(LayoutStreamTest, TextThatIsNotUtf8ReadsAsWindows1252AndIsWrittenAsUtf8)
{
    // The text starts after the 6-byte class header, the 9-letter name and the common fields. The
    // 26 bytes erased are its length byte and its 25 characters.
    auto bytes = Join({Hex("FFFF 0000 0900"), Ascii("CDrawText"), DefaultTextFields()});
    // "Double click to edit text" becomes "Caf\xE9" (4 bytes instead of 25).
    const std::size_t textAt = 6 + 9 + CommonFields(4).size();
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(textAt),
                bytes.begin() + static_cast<std::ptrdiff_t>(textAt + 26));
    const auto cafe = Hex("04 436166E9");
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(textAt), cafe.begin(), cafe.end());
    std::vector<std::string> messages;
    const LayoutDocument read = Read(bytes, messages);
    ASSERT_EQ(read.objects().size(), 1u);
    // The single byte E9 is not valid UTF-8, so it is read as Windows-1252 é and held as two UTF-8
    // bytes.
    EXPECT_EQ(static_cast<const CDrawText &>(*read.objects()[0]).text, "Caf\xC3\xA9");
    const auto rewritten = WriteLayoutStream(read);
    // Written back, the text takes 5 bytes, because é now needs two.
    EXPECT_EQ(rewritten[textAt], 5);
}

TEST(LayoutStreamTest, BadStreamsKeepTheObjectsBeforeTheFault)
{
    // One valid rectangle. Each tail breaks the stream after it, so the read must keep exactly
    // that object and give one message.
    const auto good = Join({Hex("FFFF 0000 0900"), Ascii("CDrawRect"), CommonFields(0)});
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> tail;
        const char *message;
    };
    const auto rect = CommonFields(0);
    const std::vector<std::uint8_t> truncated(rect.begin(), rect.end() - 1);
    for (const Case &c : {
             // Each case breaks the stream differently: an unknown class name, schema 1, a name
             // longer than the data, a class index not yet seen, and an index without the class
             // bit. The long-form marker followed by 1 is the same fault in 32 bits.
             Case{"unknown class", Join({Hex("FFFF 0000 0800"), Ascii("CDrawOle"), rect}),
                  "damaged after 1 objects"},
             Case{"schema 1", Join({Hex("FFFF 0100 0900"), Ascii("CDrawText"), rect}),
                  "damaged after 1 objects"},
             Case{"class name past the end", Hex("FFFF 0000 FF00 4344"), "cut off"},
             Case{"reference to a class not seen", Join({Hex("0380"), rect}),
                  "damaged after 1 objects"},
             Case{"reference to an object", Join({Hex("0200"), rect}), "damaged after 1 objects"},
             Case{"null reference", Join({Hex("0000"), rect}), "damaged after 1 objects"},
             Case{"long form of an object", Join({Hex("FF7F 01000000"), rect}),
                  "damaged after 1 objects"},
             Case{"truncated last object", Join({Hex("0180"), truncated}), "cut off"},
             Case{"one stray byte", Hex("01"), "cut off"},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        const LayoutDocument read = Read(Join({good, c.tail}), messages);
        EXPECT_EQ(read.objects().size(), 1u);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
}

TEST(LayoutStreamTest, StringsStayWithinTheData)
{
    // The 25-byte text's one-byte length is replaced by prefixes that claim more bytes than
    // remain, or by the wide-text marker.
    const std::size_t textAt = 6 + 9 + CommonFields(4).size();
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> prefix;
    };
    for (const Case &c : {Case{"one byte", Hex("FE")}, Case{"three bytes", Hex("FF FDFF")},
                          Case{"seven bytes", Hex("FF FFFF FFFFFFFF")},
                          Case{"the wide-text marker", Hex("FF FEFF")}}) {
        SCOPED_TRACE(c.name);
        auto bytes = Join({Hex("FFFF 0000 0900"), Ascii("CDrawText"), DefaultTextFields()});
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(textAt));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(textAt), c.prefix.begin(),
                     c.prefix.end());
        std::vector<std::string> messages;
        // The broken object is the only one, so nothing is kept and one message explains why.
        EXPECT_TRUE(Read(bytes, messages).objects().empty());
        EXPECT_EQ(messages.size(), 1u);
    }
}

TEST(LayoutStreamTest, ValuesTheGeometryCannotUseAreReset)
{
    LayoutDocument document = ExampleDocument();
    auto &rect = static_cast<CDrawRect &>(*document.objects()[2]);
    // A negative roundness, a shape kind out of range, a text box claiming to be a rectangle, a
    // face longer than its 32-byte field, a crop wider than the photo and a zero displayed width.
    rect.roundness = {-4, 10};
    rect.shapeKind = static_cast<ShapeKind>(9);
    auto &text = static_cast<CDrawText &>(*document.objects()[0]);
    text.shapeKind = ShapeKind::Rectangle;
    text.font.face = std::string(40, 'f');
    auto &photo = static_cast<CDrawImage &>(*document.objects()[3]);
    photo.cropRect = {10, 20, 500, 200}; // wider than the photo
    photo.displayedSize = {0, 180};

    std::vector<std::string> messages;
    const LayoutDocument read = Read(WriteLayoutStream(document), messages);
    EXPECT_TRUE(messages.empty());
    const auto &readRect = static_cast<const CDrawRect &>(*read.objects()[2]);
    // Each bad value comes back at a usable default: roundness (32, 32), the kind the class
    // implies, a face cut to 31 characters, and the whole photo at its full size. None of these
    // resets adds a message.
    EXPECT_EQ(readRect.roundness, (LayoutPoint{32, 32}));
    EXPECT_EQ(readRect.shapeKind, ShapeKind::Rectangle);
    const auto &readText = static_cast<const CDrawText &>(*read.objects()[0]);
    EXPECT_EQ(readText.shapeKind, ShapeKind::Text);
    EXPECT_EQ(readText.font.face, std::string(31, 'f'));
    const auto &readPhoto = static_cast<const CDrawImage &>(*read.objects()[3]);
    EXPECT_EQ(readPhoto.cropRect, (LayoutRect{0, 0, 400, 300}));
    EXPECT_EQ(readPhoto.displayedSize, (LayoutPoint{400, 300}));
}

TEST(LayoutStreamTest, APhotoMarkedNotFoundIsLeftOut)
{
    LayoutDocument document = ExampleDocument();
    // A frame style of -1 marks the photo as not found; reading skips it without a message.
    document.objects()[3]->frameStyle = -1;
    std::vector<std::string> messages;
    const LayoutDocument read = Read(WriteLayoutStream(document), messages);
    EXPECT_EQ(read.objects().size(), 3u);
    EXPECT_TRUE(messages.empty());
}

TEST(LayoutStreamTest, AtMostAHundredThousandObjects)
{
    LayoutDocument one;
    one.add(std::make_unique<CDrawRect>(LayoutRect{0, 0, 1, 1}));
    const auto first = WriteLayoutStream(one);
    const auto rect = CommonFields(0);
    std::vector<std::uint8_t> bytes = first;
    bytes.reserve(first.size() + kMaxLayoutObjects * (rect.size() + 2));
    // The stream holds one rectangle plus kMaxLayoutObjects references to class 1, one object too
    // many.
    for (std::size_t i = 1; i <= kMaxLayoutObjects; ++i) {
        bytes.push_back(0x01);
        bytes.push_back(0x80);
        bytes.insert(bytes.end(), rect.begin(), rect.end());
    }
    std::vector<std::string> messages;
    const LayoutDocument read = Read(bytes, messages);
    // Reading stops at the cap and says so once, giving the limit 100000 in its message.
    EXPECT_EQ(read.objects().size(), kMaxLayoutObjects);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("100000"), std::string::npos);
}

} // namespace
} // namespace vmk
