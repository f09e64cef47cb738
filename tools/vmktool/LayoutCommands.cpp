/*
 * Implements the layout command, where the ACTION after the catalogue file is list, show, get, put
 * or print. RunLayout refuses the print-only options with any other action and sends print to
 * PrintLayout. For the other actions it checks the argument count, opens the file with the access
 * given in the action table and calls the action with the opened ToolCatalogue. show and get fetch
 * a stored layout's bytes through ReadStored; show and put parse bytes with ReadLayoutStream, and
 * any message it returns fails the command. get writes beside its output file and then renames
 * into place.
 */
#include "LayoutCommands.h"

#include "PrintCommands.h"
#include "ToolSupport.h"
#include "platform/Files.h"
#include "print/LayoutStore.h"
#include "print/LayoutStream.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vmktool {
namespace {

// Arity::Any lets ARG appear any number of times; Arguments checks the exact count for each
// action.
constexpr Positional kPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"ACTION",
     "list; show NAME (a line per object); get NAME OUT (the stored layout stream); put NAME IN "
     "(a layout stream, read and checked first); print NAME --pdf OUT"},
    {"ARG", "the layout's name, then the file", Arity::Any}};

constexpr std::string_view kPapers[] = {"letter", "a4", "legal"};
constexpr Option kOptions[] = {
    {"--pdf", "OUT", "print: the PDF file to write"},
    {"--paper", "PAPER", "print: the paper (default letter)", false, kPapers},
    {"--dpi", "N", "print: the printer's resolution (default 300)"}};

// Streams a layout may reasonably have; the reader bounds the objects anyway.
constexpr std::uintmax_t kLargestLayoutFile = 64u << 20;

// These are the names show prints; a value outside the listed kinds prints "?".
const char *KindName(vmk::ShapeKind kind)
{
    switch (kind) {
    case vmk::ShapeKind::Rectangle:
        return "rectangle";
    case vmk::ShapeKind::RoundRectangle:
        return "rounded-rectangle";
    case vmk::ShapeKind::Oval:
        return "oval";
    case vmk::ShapeKind::Line:
        return "line";
    case vmk::ShapeKind::Text:
        return "text";
    case vmk::ShapeKind::Photo:
        return "photo";
    }
    return "?";
}

std::string Rect(const vmk::LayoutRect &r)
{
    std::ostringstream text;
    text << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
    return text.str();
}

// Keeps the low 24 bits as six upper-case hex digits, so 0x12FF8040 prints as FF8040 and 0x80 as
// 000080.
std::string Colour(std::uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    return text;
}

void ShowObject(std::ostream &out, const vmk::CDrawObj &object)
{
    // Each line starts with the kind and the position as (left,top)-(right,bottom), then pen and
    // fill as colours, or none when their flag is off.
    out << KindName(object.shapeKind) << ' ' << Rect(object.position);
    out << " pen " << (object.penFlag ? Colour(object.pen.colour) : std::string("none"));
    out << " fill " << (object.brushFlag ? Colour(object.brush.colour) : std::string("none"));
    const auto &rect = static_cast<const vmk::CDrawRect &>(object);
    if (object.shapeKind == vmk::ShapeKind::RoundRectangle)
        out << " round " << rect.roundness.x << 'x' << rect.roundness.y;
    // Text objects add font face, size, weight, colour and text to the same line. The stored
    // height is in tenths of a point, so 120 prints as 12pt.
    if (const auto *text = dynamic_cast<const vmk::CDrawText *>(&object))
        out << " font \"" << text->font.face << "\" " << text->font.height / 10.0 << "pt weight "
            << text->font.weight << " colour " << Colour(text->textColour) << " text \""
            << OneLine(text->text) << '"';
    if (const auto *image = dynamic_cast<const vmk::CDrawImage *>(&object)) {
        static const char *const kFrames[] = {"square", "rounded", "oval"};
        // Frame styles 0 to 2 are named and any other prints "?", so kFrames is only indexed in
        // range. The size after "of" is fullRect's right and bottom.
        const bool known = image->frameStyle >= 0 && image->frameStyle <= 2;
        out << " frame " << (known ? kFrames[image->frameStyle] : "?") << " crop "
            << Rect(image->cropRect) << " of " << image->fullRect.right << 'x'
            << image->fullRect.bottom << " name \"" << image->photoName << '"';
    }
    out << '\n';
}

bool Arguments(const Invocation &invocation, std::size_t count)
{
    // args[0] is the file and args[1] the action, so count arguments after the action make count +
    // 2 in all; get NAME OUT needs four.
    if (invocation.args.size() == count + 2)
        return true;
    invocation.err << "vmktool: layout " << invocation.args[1] << ": expects " << count
                   << " argument" << (count == 1 ? "" : "s") << " after it\n";
    return false;
}

bool ReadStored(const Invocation &invocation, ToolCatalogue &open,
                std::vector<std::uint8_t> &stream)
{
    const std::string &name = invocation.args[2];
    std::string error;
    if (vmk::ReadLayoutBytes(open.file, name, stream, error))
        return true;
    // An empty error from ReadLayoutBytes means no layout has that name; a non-empty one means the
    // read itself failed.
    if (error.empty())
        invocation.err << "vmktool: no layout \"" << name << "\" in " << invocation.args[0] << '\n';
    else
        ReportFailure(invocation, "cannot read layout \"" + name + '"', error);
    return false;
}

int List(const Invocation &invocation, ToolCatalogue &open)
{
    for (const std::string &name : vmk::LayoutNames(open.file))
        invocation.out << name << '\n';
    return kExitOk;
}

int Show(const Invocation &invocation, ToolCatalogue &open)
{
    std::vector<std::uint8_t> stream;
    if (!ReadStored(invocation, open, stream))
        return kExitFailed;
    vmk::LayoutDocument document;
    std::vector<std::string> messages;
    vmk::ReadLayoutStream(stream, document, messages);
    // Every object read is printed first. Any message then fails the command, even though output
    // has already been written.
    for (const auto &object : document.objects())
        ShowObject(invocation.out, *object);
    for (const std::string &message : messages)
        invocation.err << "vmktool: " << message << '\n';
    return messages.empty() ? kExitOk : kExitFailed;
}

int Get(const Invocation &invocation, ToolCatalogue &open)
{
    std::vector<std::uint8_t> stream;
    if (!ReadStored(invocation, open, stream))
        return kExitFailed;
    // Written beside and renamed, so the file is whole or untouched.
    const std::filesystem::path out = invocation.args[3];
    // OUT.part is truncated, written and checked after closing, then renamed over OUT. On any
    // failure the part file is removed.
    std::filesystem::path part = out;
    part += ".part";
    std::error_code ec;
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(stream.data()),
                   static_cast<std::streamsize>(stream.size()));
        if (file.close(), !file)
            ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec)
        std::filesystem::rename(part, out, ec);
    if (!ec)
        return kExitOk;
    // remove reuses ec, but the message that follows does not depend on it.
    std::filesystem::remove(part, ec);
    return ReportFailure(invocation, "cannot write " + out.string(), "the file was not written");
}

int Put(const Invocation &invocation, ToolCatalogue &open)
{
    const std::string &name = invocation.args[2];
    std::vector<std::uint8_t> bytes;
    // A file over 64 MiB is refused unread. The stream must parse with no messages, and the name
    // must pass RefusedLayoutName, before SaveLayout runs, so a rejected file stores nothing.
    if (vmk::ReadWholeFile(invocation.args[3], kLargestLayoutFile, bytes)
        != vmk::ReadFileResult::Ok)
        return ReportFailure(invocation, "cannot read " + invocation.args[3],
                             "not a readable file of at most 64 MB");
    vmk::LayoutDocument document;
    std::vector<std::string> messages;
    vmk::ReadLayoutStream(bytes, document, messages);
    if (!messages.empty())
        return ReportFailure(invocation, "not a layout stream", messages.front());
    if (const std::string_view refused = vmk::RefusedLayoutName(open.file, name); !refused.empty())
        return ReportFailure(invocation, "cannot save \"" + name + '"', std::string(refused));
    std::string error;
    if (!vmk::SaveLayout(open.file, name, document, error))
        return ReportFailure(invocation, "cannot save \"" + name + '"', OneLine(error));
    invocation.out << document.objects().size() << " objects\n";
    return kExitOk;
}

} // namespace

std::span<const Positional> LayoutPositionals()
{
    return kPositionals;
}

std::span<const Option> LayoutOptions()
{
    return kOptions;
}

int RunLayout(const Invocation &invocation)
{
    const std::string &action = invocation.args[1];
    const bool print = action == "print";
    // --pdf, --paper and --dpi belong to print only, and are refused with any other action before
    // the file is opened.
    if (!print
        && (invocation.has("--pdf") || invocation.has("--paper") || invocation.has("--dpi"))) {
        invocation.err << "vmktool: layout: --pdf, --paper and --dpi go with print\n";
        return kExitUsage;
    }
    struct Action
    {
        std::string_view name;
        std::size_t arguments;
        Access access;
        int (*run)(const Invocation &, ToolCatalogue &);
    };
    // Each entry gives the action's argument count after ACTION and the access to open with; only
    // put opens for writing.
    static constexpr Action kActions[] = {{"list", 0, Access::Read, List},
                                          {"show", 1, Access::Read, Show},
                                          {"get", 2, Access::Read, Get},
                                          {"put", 2, Access::Write, Put}};
    if (print) {
        // print needs exactly NAME plus --pdf, and goes to PrintLayout without the file being
        // opened here.
        if (!Arguments(invocation, 1))
            return kExitUsage;
        if (!invocation.has("--pdf")) {
            invocation.err << "vmktool: layout print: --pdf OUT is required\n";
            return kExitUsage;
        }
        return PrintLayout(invocation);
    }
    for (const Action &entry : kActions) {
        if (entry.name != action)
            continue;
        if (!Arguments(invocation, entry.arguments))
            return kExitUsage;
        ToolCatalogue open(invocation.err);
        if (!open.openFile(invocation, invocation.args[0], entry.access))
            return kExitFailed;
        return entry.run(invocation, open);
    }
    // Reached only when the action is not print and matches no table entry.
    invocation.err << "vmktool: layout: unknown action \"" << action
                   << "\" (list, show, get, put or print)\n";
    return kExitUsage;
}

} // namespace vmktool
