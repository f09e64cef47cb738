/*
 * Expands a column's field format for one value. %1 and %2 insert the fields, %n inserts a
 * newline, %s adds a quoted separator only when another value follows, and %c adds a quoted text
 * only when the named fields are set. A quoted text that contains % is expanded again with the
 * same fields. A malformed code ends the output at that point, and what was built so far is
 * returned.
 */
#include "catalogue/FieldFormat.h"

namespace vmk {

namespace {

// The text between the next two double quotes from at; false when there are not two.
bool QuotedText(std::string_view format, std::size_t &at, std::string_view &text)
{
    // Characters between at and the opening quote are skipped, so blanks between a code and its
    // quoted text are ignored.
    const std::size_t open = format.find('"', at);
    if (open == std::string_view::npos)
        return false;
    const std::size_t close = format.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    text = format.substr(open + 1, close - open - 1);
    at = close + 1;
    return true;
}

} // namespace

std::string FormatFields(std::string_view format, std::string_view field1, std::string_view field2,
                         bool more)
{
    std::string out;
    // Quoted texts hold no quotes, so the formatting of one never recurses further.
    const auto quoted = [&](std::string_view text) {
        if (text.find('%') != std::string_view::npos)
            out += FormatFields(text, field1, field2, more);
        else
            out += text;
    };
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 >= format.size())
            return out;
        const char code = format[i + 1];
        i += 2;
        std::string_view text;
        switch (code) {
        case '1':
            out += field1;
            break;
        case '2':
            out += field2;
            break;
        case 'n':
            out += '\n';
            break;
        case 's':
            if (!QuotedText(format, i, text))
                return out;
            if (more)
                quoted(text);
            break;
        case 'c': {
            bool condition = true;
            // Past the end these read as NUL, so a short format falls through to the quote search,
            // which then fails.
            const char a = i < format.size() ? format[i] : '\0';
            const char b = i + 1 < format.size() ? format[i + 1] : '\0';
            // "12" and "21" need both fields set; "1" or "2" alone needs only that field.
            if ((a == '1' && b == '2') || (a == '2' && b == '1')) {
                condition = !field1.empty() && !field2.empty();
                i += 2;
            } else if (a == '1') {
                condition = !field1.empty();
                i += 1;
            } else if (a == '2') {
                condition = !field2.empty();
                i += 1;
            } else if (a != '"') {
                // A pair naming neither field: always. (No pair when the quote follows at once.)
                i = std::min(format.size(), i + (b == '"' ? 1 : 2));
            }
            if (!QuotedText(format, i, text))
                return out;
            if (condition)
                quoted(text);
            break;
        }
        default:
            // An unknown code stops the expansion here, as a lone % at the end does.
            return out;
        }
    }
    return out;
}

} // namespace vmk
