/*
 * Checks the mail text encoders against fixed inputs and expected outputs. Covered are
 * quoted-printable encoding with its line limit and its escaping of line-start dots and "From ",
 * base64 encoding and strict decoding, HTML escaping of plain text, and header text that either
 * stays plain or becomes UTF-8 encoded words. Most tests loop over a table of cases, with
 * SCOPED_TRACE naming the failing one. The rest split the encoder's output on CR LF, or on CR LF
 * plus a blank, and check each piece.
 */
#include "mail/MimeEncoding.h"

#include <string>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Each row pins one rule of EncodeQuotedPrintable. A CR LF pair passes through as a line end, but
// a lone LF is escaped as =0A. A dot or "From " that opens a line is escaped, even right after a
// soft break. A blank is escaped only before a line end or at the end of the text. A 74th plain
// character moves to a new line after "=" and CR LF. In "hex at the limit", =3D starts at column
// 73 and stays whole, so that line holds 75 characters before the soft-break "=".
TEST(MimeEncodingTest, QuotedPrintableCases)
{
    struct Case
    {
        const char *why;
        std::string text;
        std::string encoded;
    };
    // Used after the table: 200 = 73 + 73 + 54.
    const std::string letters200(200, 'a');
    const Case cases[] = {
        {"plain text stays", "Hello, world!", "Hello, world!"},
        {"leading dot", ".hidden\r\n.x", "=2Ehidden\r\n=2Ex"},
        {"dot inside a line", "a.b", "a.b"},
        {"From at line start", "From here\r\nFrom", "=46rom here\r\nFrom"},
        {"From without blank stays", "Fromage", "Fromage"},
        {"equals sign", "a=b", "a=3Db"},
        {"blank before line end", "a \r\nb", "a=20\r\nb"},
        {"blank at the end", "ab ", "ab=20"},
        {"blanks inside", "a  b", "a  b"},
        {"tab and control bytes", "a\tb\x01", "a=09b=01"},
        {"lone line feed", "a\nb", "a=0Ab"},
        {"DEL", "\x7f", "=7F"},
        {"non-ASCII UTF-8", "\xC3\xA9t\xC3\xA9", "=C3=A9t=C3=A9"},
        {"line of exactly 73", std::string(73, 'x'), std::string(73, 'x')},
        {"line of 74", std::string(74, 'x'), std::string(73, 'x') + "=\r\nx"},
        {"no soft break right before CR LF", std::string(73, 'x') + "\r\ny",
         std::string(73, 'x') + "\r\ny"},
        {"dot after a soft break", std::string(73, 'x') + ".", std::string(73, 'x') + "=\r\n=2E"},
        {"hex at the limit", std::string(72, 'x') + "=y", std::string(72, 'x') + "=3D=\r\ny"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE tags every failure in this iteration with the row label, and the streamed
        // label repeats it on the EXPECT line itself.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeQuotedPrintable(c.text), c.encoded) << c.why;
    }

    // 200 letters: lines of 73 letters and "=", the rest on the last line.
    EXPECT_EQ(EncodeQuotedPrintable(letters200),
              std::string(73, 'a') + "=\r\n" + std::string(73, 'a') + "=\r\n"
                  + std::string(54, 'a'));
}

// The input is three rounds of 256 bytes plus CR LF, 774 bytes in all. Bytes 10 and 13 also occur
// alone, as a lone LF and a lone CR, so they must be escaped rather than taken as line ends. Each
// piece between CR LF pairs is measured, and the trailing soft-break "=" counts toward the 76.
TEST(MimeEncodingTest, QuotedPrintableLinesNeverExceed76)
{
    // Every byte value, in long runs, with line ends between.
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b)
            text += static_cast<char>(b);
        text += "\r\n";
    }
    const std::string encoded = EncodeQuotedPrintable(text);
    std::size_t start = 0;
    while (start < encoded.size()) {
        std::size_t end = encoded.find("\r\n", start);
        // The last piece has no CR LF after it and runs to the end of the output.
        if (end == std::string::npos)
            end = encoded.size();
        EXPECT_LE(end - start, 76u) << encoded.substr(start, end - start);
        start = end + 2;
    }
}

// Each vector is checked both ways, so decoding must restore exactly the bytes that encoding
// consumed, padding included.
TEST(MimeEncodingTest, Base64Vectors)
{
    // RFC 4648 test vectors.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, encoded] : vectors) {
        EXPECT_EQ(EncodeBase64(plain), encoded);
        EXPECT_EQ(DecodeBase64(encoded), plain);
    }
    // The length constructor keeps all 7 bytes; a plain literal would stop at the first NUL.
    EXPECT_EQ(EncodeBase64(std::string("\0tim\0pw", 7)), "AHRpbQBwdw==");
}

// A malformed input gives an empty optional rather than partial bytes. The bad inputs cover
// lengths that are not a multiple of four, a character outside the alphabet, padding in the middle
// or at the start, and three padding characters. A CR LF between groups is skipped.
TEST(MimeEncodingTest, Base64RejectsMalformedText)
{
    for (const char *bad : {"Zg=", "Z", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm9vY", "Zg===", "Z==="})
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy"), "foobar");
}

// Each full line carries 57 input bytes, since 57 / 3 × 4 = 76. Every line, the last one included,
// ends with CR LF. For 200 bytes, three lines take 171 bytes and the remaining 29 bytes become 10
// groups of four, which is 40 characters. No input gives no lines at all.
TEST(MimeEncodingTest, Base64LinesAre76CharactersEachEndedByCrLf)
{
    struct Case
    {
        std::size_t bytes;
        std::vector<std::size_t> lineLengths;
    };
    const Case cases[] = {
        {0, {}}, {1, {4}}, {57, {76}}, {58, {76, 4}}, {114, {76, 76}}, {200, {76, 76, 76, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        MailBytes bytes(c.bytes);
        // i * 7 wraps at 256, so the bytes vary and a misplaced break would show up in the joined
        // text.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7);
        const std::string lines = EncodeBase64Lines(bytes);
        std::vector<std::size_t> lengths;
        std::string joined;
        std::size_t start = 0;
        while (start < lines.size()) {
            const std::size_t end = lines.find("\r\n", start);
            // A last line without CR LF fails here and stops this case.
            ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
            lengths.push_back(end - start);
            joined += lines.substr(start, end - start);
            start = end + 2;
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        // Removing the breaks must give exactly the unbroken encoding, so the breaks add CR LF and
        // nothing else.
        EXPECT_EQ(joined, EncodeBase64(bytes));
    }
}

// Only "&" and "<" become entities; ">" and quotes stay. In a run of blanks, all but the last
// become &#160;, so four blanks give three &#160; and one space, while a single blank stays. CR LF
// becomes <br />, but a lone LF stays. An existing entity is escaped again, because the input is
// treated as text.
TEST(MimeEncodingTest, EscapeHtmlCases)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a & b", "a &amp; b"},
        {"<b>bold</b>", "&lt;b>bold&lt;/b>"},
        {"<img SRC=\"x\">", "&lt;img SRC=\"x\">"}, // typed tags are text too
        {"a  b", "a&#160; b"},
        {"a    b", "a&#160;&#160;&#160; b"},
        {" ", " "},
        {"end  ", "end&#160; "},
        {"one\r\ntwo", "one<br />two"},
        {"&lt;", "&amp;lt;"},
        {"line\nfeed", "line\nfeed"},
    };
    for (const auto &[text, html] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EscapeHtml(text), html) << text;
    }
}

// Plain ASCII text stays as it is. Other text becomes one base64 encoded word labelled UTF-8, and
// both byte spellings of the same word must give the same encoded word.
TEST(MimeEncodingTest, HeaderTextIsPlainOrEncodedWords)
{
    EXPECT_EQ(HeaderText("Holiday photos"), "Holiday photos");
    EXPECT_EQ(HeaderText("Gr\xC3\xBC\xC3\x9F"
                         "e"),
              "=?UTF-8?B?R3LDvMOfZQ==?=");
    // Windows-1252 bytes are labelled as what they are after conversion.
    EXPECT_EQ(HeaderText("Gr\xFC\xDF"
                         "e"),
              "=?UTF-8?B?R3LDvMOfZQ==?=");
    // Removing the CR LF keeps a header value from starting a new header line.
    EXPECT_EQ(StripLineBreaks("a\r\nBcc: x@y.z"), "aBcc: x@y.z");

    // A long text is cut into words of at most 75 characters, never inside a character.
    std::string longText;
    // 40 three-byte characters make 120 bytes. With 12 characters of "=?UTF-8?B?" and "?=" around
    // it, a word of at most 75 holds at most 63 base64 characters, which is 15 groups or 45 bytes.
    // Since each character here is three bytes, a piece whose size is not a multiple of 3 must
    // have split one.
    for (int i = 0; i < 40; ++i)
        longText += "\xE2\x82\xAC"; // the euro sign, three bytes
    const std::string words = EncodeHeaderWords(longText);
    std::string decoded;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find("\r\n ", start);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = words.substr(start, end - start);
        EXPECT_LE(word.size(), 75u);
        ASSERT_EQ(word.substr(0, 10), "=?UTF-8?B?");
        ASSERT_EQ(word.substr(word.size() - 2), "?=");
        // This strips the 10-character prefix and the 2-character suffix, leaving only the base64
        // text.
        const auto piece = DecodeBase64(word.substr(10, word.size() - 12));
        ASSERT_TRUE(piece.has_value());
        EXPECT_EQ(piece->size() % 3, 0u) << "a character was split";
        decoded += *piece;
        // The last word has no separator after it; the others are followed by CR LF and a blank, 3
        // characters in all.
        start = end == words.size() ? end : end + 3;
    }
    EXPECT_EQ(decoded, longText);
}

} // namespace
} // namespace vmk
