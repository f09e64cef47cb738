#pragma once

// The catalogue document's text as it goes to disk: ISO-8859-1 bytes, as its declaration says,
// with every line ending in CR LF. Texts are UTF-8 in memory; what ISO-8859-1 cannot hold goes
// out as a character reference, and characters XML 1.0 forbids are dropped.

#include <ostream>
#include <string>
#include <string_view>

namespace vmk::publish {

// Text for character data or an attribute value: "&", "<", ">" and '"' escaped, characters
// above U+00FF as "&#N;".
std::string EscapeXmlText(std::string_view text);

// "<![CDATA[" + text + "]]>" with every CR LF pair made one LF. A "]]>" inside is split over two
// sections, and a character above U+00FF closes the section for its reference and opens a new
// one, so the result is well-formed whatever the text holds.
std::string WrapCData(std::string_view text);

// Writes markup made of the two functions above (and literal ASCII): the characters as
// ISO-8859-1 bytes and each LF as CR LF.
class XmlWriter
{
public:
    explicit XmlWriter(std::ostream &out)
        : m_out(out)
    { }

    XmlWriter &operator<<(std::string_view markup);
    // Bytes that must reach the file as they are (lines a template gives), LF still as CR LF.
    void writeRaw(std::string_view bytes);
    // Neither the failed nor the bad state.
    bool good() const { return !m_out.fail(); }

private:
    void put(char byte);

    std::ostream &m_out;
};

} // namespace vmk::publish
