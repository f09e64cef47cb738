/*
 * Writes a layout document as a flat stream of objects in drawing order and reads it back. Each
 * object starts with a class tag, which carries the class's name the first time and afterwards
 * refers to that class by index. The tag is followed by the object's fields as little-endian
 * integers and length-prefixed strings. The writer and StreamReader number indices the same way,
 * from 1, with one index per new class and one per object. Reading stops at the first damaged or
 * cut-off object while keeping the objects before it, resets values the geometry cannot use, and
 * leaves out photos marked not found.
 */
#include "print/LayoutStream.h"

#include "images/formats/Bytes.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace vmk {
namespace {

using codec::PutLe16;
using codec::PutLe32;
using codec::PutU8;

// Tags before each object: 0xFFFF introduces a new class, followed by its schema and name. A tag
// with the 0x8000 bit set refers to an earlier class by the index in its low 15 bits. 0x7FFF means
// a 32-bit tag follows, with its top bit set, for indices too large for 15 bits.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;

enum class StoredClass {
    Rect,
    Text,
    Image,
};

// Ordered as StoredClass, because the position of a name found here is cast to the enum.
constexpr std::array<std::string_view, 3> kClassNames = {"CDrawRect", "CDrawText", "CDrawImage"};

StoredClass ClassOf(const CDrawObj &object)
{
    if (dynamic_cast<const CDrawImage *>(&object))
        return StoredClass::Image;
    if (dynamic_cast<const CDrawText *>(&object))
        return StoredClass::Text;
    // Plain CDrawRect and any class not matched above are written as CDrawRect.
    return StoredClass::Rect;
}

void PutI32(std::vector<std::uint8_t> &out, std::int32_t value)
{
    PutLe32(out, static_cast<std::uint32_t>(value));
}

void PutRect(std::vector<std::uint8_t> &out, const LayoutRect &r)
{
    PutI32(out, r.left);
    PutI32(out, r.top);
    PutI32(out, r.right);
    PutI32(out, r.bottom);
}

// Five 32-bit fields, eight bytes and a 32-byte face make the 60 bytes of kLayoutFontBytes. The
// face is cut to 31 bytes and zero-filled, so it always ends with a NUL.
void PutFont(std::vector<std::uint8_t> &out, const LayoutFont &font)
{
    PutI32(out, font.height);
    PutI32(out, font.width);
    PutI32(out, font.escapement);
    PutI32(out, font.orientation);
    PutI32(out, font.weight);
    for (std::uint8_t b :
         {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
          font.clipPrecision, font.quality, font.pitchAndFamily})
        PutU8(out, b);
    std::array<std::uint8_t, kLayoutFaceBytes> face{};
    const std::string_view cut = CutToByteLimit(font.face, kLayoutFaceBytes - 1);
    std::memcpy(face.data(), cut.data(), cut.size());
    out.insert(out.end(), face.begin(), face.end());
}

// Field order must match ReadObject, and every object is taken as a CDrawRect by the static cast
// below. The shared part is 78 bytes. A text box adds its string, colour and 60-byte font; a photo
// adds crop mode, crop rectangle, displayed size, full rectangle and name.
void PutFields(std::vector<std::uint8_t> &out, const CDrawObj &object)
{
    PutRect(out, object.position);
    PutRect(out, object.dragRect);
    PutI32(out, object.frameStyle);
    PutLe16(out, object.penFlag ? 1 : 0);
    PutLe32(out, object.pen.style);
    PutI32(out, object.pen.widthX);
    PutI32(out, object.pen.widthY);
    PutLe32(out, object.pen.colour);
    PutLe16(out, object.brushFlag ? 1 : 0);
    PutLe32(out, object.brush.style);
    PutLe32(out, object.brush.colour);
    PutI32(out, object.brush.hatch);
    PutLe16(out, static_cast<std::uint16_t>(object.shapeKind));
    const auto &rect = static_cast<const CDrawRect &>(object);
    PutI32(out, rect.roundness.x);
    PutI32(out, rect.roundness.y);
    if (const auto *text = dynamic_cast<const CDrawText *>(&object)) {
        PutLayoutString(out, text->text);
        PutLe32(out, text->textColour);
        PutFont(out, text->font);
    } else if (const auto *image = dynamic_cast<const CDrawImage *>(&object)) {
        PutLe32(out, static_cast<std::uint32_t>(image->cropMode));
        PutRect(out, image->cropRect);
        PutI32(out, image->displayedSize.x);
        PutI32(out, image->displayedSize.y);
        PutRect(out, image->fullRect);
        PutLayoutString(out, image->photoName);
    }
}

// --- Reading ---

// Why reading stopped early.
enum class Stop {
    None,
    Truncated, // the data ended inside an object
    Damaged, // a value no writer makes
};

class StreamReader
{
public:
    explicit StreamReader(std::span<const std::uint8_t> data)
        : m_in(data)
    { }

    bool atEnd() const { return m_in.Remaining() == 0; }
    Stop stop() const
    {
        // An explicit Damaged reason wins; otherwise any failed read of the byte reader counts as
        // the data ending early.
        return m_stop != Stop::None ? m_stop : (m_in.Ok() ? Stop::None : Stop::Truncated);
    }

    std::optional<StoredClass> classReference()
    {
        const std::uint16_t tag = m_in.Le16();
        if (!m_in.Ok())
            return std::nullopt;
        std::uint32_t index = 0;
        if (tag == kNewClassTag) {
            const std::uint16_t schema = m_in.Le16();
            const std::uint16_t length = m_in.Le16();
            const auto name = m_in.Bytes(length);
            if (!m_in.Ok())
                return std::nullopt;
            const std::string_view text(reinterpret_cast<const char *>(name.data()), name.size());
            const auto it = std::find(kClassNames.begin(), kClassNames.end(), text);
            // Only schema 0 with one of the three known names is accepted.
            if (schema != 0 || it == kClassNames.end())
                return damaged();
            const auto stored = static_cast<StoredClass>(it - kClassNames.begin());
            // A new class takes the next index, shared with objects. For example, with a
            // rectangle, a rectangle and a text box, the rectangle class takes 1 and the first
            // object 2. The second rectangle refers to the class as 0x8001 and takes 3. The text
            // class takes 4 and its object 5.
            m_classes[m_nextIndex++] = stored;
            return stored;
        }
        if (tag == kBigObjectTag) {
            const std::uint32_t big = m_in.Le32();
            if (!m_in.Ok())
                return std::nullopt;
            if (!(big & kBigClassTag))
                return damaged();
            index = big & ~kBigClassTag;
        } else if (tag & kClassTag) {
            index = tag & ~kClassTag;
        } else {
            return damaged(); // a null or an object reference: the stream holds neither
        }
        // An index never registered as a class, such as an object's own index, is damaged.
        const auto it = m_classes.find(index);
        if (it == m_classes.end())
            return damaged();
        return it->second;
    }

    // Called after each class tag, so that objects take their indices exactly as the writer counts
    // them.
    void objectRead() { ++m_nextIndex; }

    std::int32_t i32() { return static_cast<std::int32_t>(m_in.Le32()); }
    std::uint32_t u32() { return m_in.Le32(); }
    std::uint16_t u16() { return m_in.Le16(); }
    std::uint8_t u8() { return m_in.U8(); }

    LayoutRect rect()
    {
        LayoutRect r;
        r.left = i32();
        r.top = i32();
        r.right = i32();
        r.bottom = i32();
        return r;
    }

    std::string string()
    {
        std::uint64_t length = m_in.U8();
        // The length prefix is one byte when below 0xFF; otherwise 0xFF and 16 bits, or 0xFF,
        // 0xFFFF and 32 bits. A 16-bit value of 0xFFFE is refused. A length beyond the data fails
        // the read, and the object then reads as cut off.
        if (length == 0xFF) {
            length = m_in.Le16();
            if (length == 0xFFFE) {
                // Reading goes on after this. ReadObject sees the Damaged stop after its last
                // field and drops the object.
                damaged();
                return {};
            }
            if (length == 0xFFFF)
                length = m_in.Le32();
        }
        const auto bytes = m_in.Bytes(length);
        return DecodeStoredText(
            std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }

    LayoutFont font()
    {
        LayoutFont font;
        font.height = i32();
        font.width = i32();
        font.escapement = i32();
        font.orientation = i32();
        font.weight = i32();
        for (std::uint8_t *b :
             {&font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
              &font.clipPrecision, &font.quality, &font.pitchAndFamily})
            *b = u8();
        const auto face = m_in.Bytes(kLayoutFaceBytes);
        // The face ends at its first NUL; with none, all 32 bytes are taken and then cut back to
        // 31, as the writer does.
        std::size_t length = 0;
        while (length < face.size() && face[length] != 0)
            ++length;
        const std::string decoded =
            DecodeStoredText(std::string_view(reinterpret_cast<const char *>(face.data()), length));
        font.face = std::string(CutToByteLimit(decoded, kLayoutFaceBytes - 1));
        return font;
    }

private:
    std::nullopt_t damaged()
    {
        // Only the first reason is kept. Returning nullopt_t lets classReference return the call
        // directly.
        if (m_stop == Stop::None)
            m_stop = Stop::Damaged;
        return std::nullopt;
    }

    codec::ByteReader m_in;
    std::map<std::uint32_t, StoredClass> m_classes;
    // Starts at 1, as the writer's numbering does.
    std::uint32_t m_nextIndex = 1;
    Stop m_stop = Stop::None;
};

// Values the geometry cannot work with are reset to what a new object would have.
void ResetUnusable(CDrawObj &object, StoredClass stored)
{
    auto &rect = static_cast<CDrawRect &>(object);
    // Negative roundness falls back to a new rectangle's (32, 32).
    if (rect.roundness.x < 0 || rect.roundness.y < 0)
        rect.roundness = CDrawRect(LayoutRect{}).roundness;
    switch (stored) {
    case StoredClass::Text:
        object.shapeKind = ShapeKind::Text;
        return;
    case StoredClass::Rect:
        // A CDrawRect keeps only kinds up to Line; Text, Photo or an unknown value becomes
        // Rectangle.
        if (static_cast<std::uint16_t>(object.shapeKind)
            > static_cast<std::uint16_t>(ShapeKind::Line))
            object.shapeKind = ShapeKind::Rectangle;
        return;
    case StoredClass::Image:
        break;
    }
    object.shapeKind = ShapeKind::Photo;
    auto &image = static_cast<CDrawImage &>(object);
    const LayoutRect full = image.fullRect.normalized();
    const LayoutRect &crop = image.cropRect;
    // The crop must lie inside the normalised full rectangle and have area. With full (0, 0, 4000,
    // 3000), a crop of (100, 100, 5000, 900) reaches past 4000 on the right, so the crop becomes
    // the whole fullRect.
    if (crop.left < full.left || crop.top < full.top || crop.right > full.right
        || crop.bottom > full.bottom || crop.width() <= 0 || crop.height() <= 0)
        image.cropRect = image.fullRect;
    // A non-positive displayed size takes the crop's size in photo pixels.
    if (image.displayedSize.x <= 0 || image.displayedSize.y <= 0)
        image.displayedSize = {ClampToInt32(image.cropRect.width()),
                               ClampToInt32(image.cropRect.height())};
}

std::unique_ptr<CDrawObj> ReadObject(StreamReader &in, StoredClass stored)
{
    std::unique_ptr<CDrawObj> object;
    // The switch covers every StoredClass, so object is always set.
    switch (stored) {
    case StoredClass::Rect:
        object = std::make_unique<CDrawRect>(LayoutRect{});
        break;
    case StoredClass::Text:
        object = std::make_unique<CDrawText>(LayoutRect{});
        break;
    case StoredClass::Image:
        object = std::make_unique<CDrawImage>(LayoutRect{});
        break;
    }
    // Read in the same order PutFields writes. Reads are not checked one by one: stop is consulted
    // once after the last field, and an object with any short or damaged read is dropped whole.
    object->position = in.rect();
    object->dragRect = in.rect();
    object->frameStyle = in.i32();
    object->penFlag = in.u16() != 0;
    object->pen.style = in.u32();
    object->pen.widthX = in.i32();
    object->pen.widthY = in.i32();
    object->pen.colour = in.u32();
    object->brushFlag = in.u16() != 0;
    object->brush.style = in.u32();
    object->brush.colour = in.u32();
    object->brush.hatch = in.i32();
    object->shapeKind = static_cast<ShapeKind>(in.u16());
    auto &rect = static_cast<CDrawRect &>(*object);
    rect.roundness.x = in.i32();
    rect.roundness.y = in.i32();
    if (auto *text = dynamic_cast<CDrawText *>(object.get())) {
        text->text = in.string();
        text->textColour = in.u32();
        text->font = in.font();
    } else if (auto *image = dynamic_cast<CDrawImage *>(object.get())) {
        image->cropMode = static_cast<std::int32_t>(in.u32());
        image->cropRect = in.rect();
        image->displayedSize.x = in.i32();
        image->displayedSize.y = in.i32();
        image->fullRect = in.rect();
        image->photoName = in.string();
    }
    if (in.stop() != Stop::None)
        return nullptr;
    ResetUnusable(*object, stored);
    return object;
}

} // namespace

void PutLayoutString(std::vector<std::uint8_t> &out, std::string_view text)
{
    const std::size_t n = text.size();
    // Example: 300 bytes are written as FF 2C 01 and then the bytes. Lengths of 0xFFFE and above
    // take the 32-bit form, so the 16-bit field never holds 0xFFFE or 0xFFFF.
    if (n < 0xFF) {
        PutU8(out, static_cast<unsigned>(n));
    } else if (n < 0xFFFE) {
        PutU8(out, 0xFF);
        PutLe16(out, static_cast<unsigned>(n));
    } else {
        PutU8(out, 0xFF);
        PutLe16(out, 0xFFFF);
        PutLe32(out, static_cast<std::uint32_t>(n));
    }
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<std::uint8_t> WriteLayoutStream(const LayoutDocument &document)
{
    std::vector<std::uint8_t> out;
    std::array<std::uint32_t, kClassNames.size()> classIndex{};
    std::uint32_t nextIndex = 1;
    for (const auto &object : document.objects()) {
        const auto stored = static_cast<std::size_t>(ClassOf(*object));
        // Zero means the class has not been written yet, since indices start at 1.
        if (classIndex[stored] == 0) {
            PutLe16(out, kNewClassTag);
            PutLe16(out, 0);
            PutLe16(out, static_cast<unsigned>(kClassNames[stored].size()));
            out.insert(out.end(), kClassNames[stored].begin(), kClassNames[stored].end());
            classIndex[stored] = nextIndex++;
        } else if (classIndex[stored] < kBigObjectTag) {
            PutLe16(out, kClassTag | classIndex[stored]);
        } else {
            PutLe16(out, kBigObjectTag);
            PutLe32(out, kBigClassTag | classIndex[stored]);
        }
        // The object's own index is never referred to, but it is counted so that the reader's
        // numbering matches.
        ++nextIndex;
        PutFields(out, *object);
    }
    return out;
}

void ReadLayoutStream(std::span<const std::uint8_t> data, LayoutDocument &document,
                      std::vector<std::string> &messages)
{
    StreamReader in(data);
    std::size_t count = 0;
    while (!in.atEnd()) {
        // The count includes photos left out below. The message is given only when more data
        // follows the last object allowed.
        if (count == kMaxLayoutObjects) {
            messages.push_back("The layout holds more than " + std::to_string(kMaxLayoutObjects)
                               + " objects; the rest are left out.");
            return;
        }
        std::unique_ptr<CDrawObj> object;
        if (const auto stored = in.classReference()) {
            in.objectRead();
            object = ReadObject(in, *stored);
        }
        if (!object) {
            // Objects read before the failure stay in the document.
            if (in.stop() == Stop::Truncated)
                messages.push_back("The last object of the layout is cut off; it is left out.");
            else
                messages.push_back("The layout is damaged after " + std::to_string(count)
                                   + " objects; the rest is left out.");
            return;
        }
        ++count;
        // A photo marked as not found is left out.
        if (object->shapeKind == ShapeKind::Photo && object->frameStyle == -1)
            continue;
        document.add(std::move(object));
    }
}

} // namespace vmk
