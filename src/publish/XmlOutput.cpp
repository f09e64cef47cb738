/*
 * Produces the bytes of the catalogue XML document. EscapeXmlText and WrapCData drop characters
 * that XML 1.0 forbids and write every character above U+00FF as a numeric reference. XmlWriter
 * then decodes the markup and writes each character up to U+00FF as a single byte, with each LF
 * written as CR LF. Text goes through the two functions before it reaches the writer, so its
 * characters above U+00FF arrive already as references.
 */
#include "publish/XmlOutput.h"

#include "platform/Text.h"

namespace vmk::publish {
namespace {

// XML 1.0's Char production: tab, LF, CR and everything from U+0020 but the surrogates,
// U+FFFE and U+FFFF.
bool IsXmlChar(char32_t c)
{
    // Below the space character, only tab, LF and CR are allowed.
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void AppendReference(std::string &out, char32_t c)
{
    out += "&#";
    // The reference is decimal: U+20AC becomes "&#8364;".
    out += std::to_string(static_cast<std::uint32_t>(c));
    out += ';';
}

} // namespace

std::string EscapeXmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : Utf32FromUtf8(text)) {
        if (!IsXmlChar(c))
            continue;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Characters from U+0080 to U+00FF stay UTF-8 here; the writer turns each back into
            // one byte.
            if (c > 0xFF)
                AppendReference(out, c);
            else
                AppendUtf8(out, c);
        }
    }
    return out;
}

std::string WrapCData(std::string_view text)
{
    std::u32string chars = Utf32FromUtf8(text);
    std::string out = "<![CDATA[";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // The writer adds a CR before every LF, so a CR LF pair is kept as the LF alone and comes
        // out as CR LF again; a lone CR is kept.
        if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n')
            continue; // the LF that follows stands for the pair
        if (!IsXmlChar(c))
            continue;
        if (c > 0xFF) {
            // References are not recognised inside a CDATA section, so the section is closed, the
            // reference is written, and a new section is opened.
            out += "]]>";
            AppendReference(out, c);
            out += "<![CDATA[";
        } else if (c == '>' && out.ends_with("]]")) {
            out += "]]><![CDATA[>";
        } else {
            AppendUtf8(out, c);
        }
    }
    out += "]]>";
    return out;
}

void XmlWriter::put(char byte)
{
    // Every LF, in markup or in text, leaves the stream as CR LF.
    if (byte == '\n')
        m_out.put('\r');
    m_out.put(byte);
}

XmlWriter &XmlWriter::operator<<(std::string_view markup)
{
    for (const char32_t c : Utf32FromUtf8(markup)) {
        if (c <= 0xFF) {
            // Characters up to U+00FF leave as one byte each rather than as UTF-8.
            put(static_cast<char>(static_cast<unsigned char>(c)));
        } else {
            // Only reached by literal markup outside the two functions above; a reference is
            // right everywhere outside a CDATA section.
            std::string reference;
            AppendReference(reference, c);
            m_out << reference;
        }
    }
    return *this;
}

void XmlWriter::writeRaw(std::string_view bytes)
{
    for (const char byte : bytes)
        put(byte);
}

} // namespace vmk::publish
