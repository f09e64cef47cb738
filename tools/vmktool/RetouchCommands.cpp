/*
 * Turns the retouch command's arguments into photo-editor operations and runs them on a picture
 * file or on a catalogue photo. RunRetouch checks the options, builds one edit mask from the
 * --mask values in order, and parses each OP argument into an EditOperation. It gives every
 * operation whose parameters have an area field the same mask and feathering, all before any file
 * is opened. EditPhoto (with --photo) or the file path then hands Edit a load and a save function.
 * Edit applies the operations in order, records each in an EditSession, can check that undo, redo
 * and replay give the same pixels, and saves only at the end.
 */
#include "RetouchCommands.h"

#include "ToolSupport.h"
#include "catalogue/Catalogue.h"
#include "editor/ApplyOperation.h"
#include "editor/EditMask.h"
#include "editor/EditSession.h"
#include "editor/RowBands.h"
#include "images/CIDImage.h"
#include "renditions/EditorLink.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <iomanip>
#include <optional>
#include <vector>

namespace vmktool {
namespace {

using vmk::editor::EditOperation;
using vmk::editor::FunctionId;

// Used when --quality is absent; only the file path's save passes the quality to SaveFile, and
// EditPhoto does not receive it.
constexpr int kDefaultQuality = 75;
// Printed on the error stream once for each --mask polygon that ParseMaskShape cut to
// kMaxMaskPoints; the run goes on with the shortened polygon.
constexpr std::string_view kTooManyMaskPoints =
    "Freehand Mask contains too many points (>1000)\nOnly first 1000 are being used";

// OP is Arity::Many, and the operations keep the order of their arguments, so operation i is
// always invocation.args[i + 2], which Edit uses to name the failing one.
constexpr Positional kPositionals[] = {
    {"PICTURE", "the picture to edit; with --photo the catalogue file (.vmk)"},
    {"OUT",
     "the picture to write, its ending choosing the format (JPEG when unknown); with --photo the "
     "photo's name"},
    {"OP",
     "operations in order: crop:L,T,R,B (right and bottom exclusive) rotate:DEG mirror "
     "resize:W,H auto:S,B brightness:L,M,D,C balance:R,G,B hsl:H,S,L sharpen:A (below 0 blurs) "
     "grey; amounts -100 to 100. Inside the mask (--mask): area-brightness:L,M,D,C "
     "area-balance:R,G,B area-hsl:H,S,L area-sharpen:A. redeye:L,T,R,B,SAT,RANGE (the ellipse's "
     "box; 0 to 100). Outside an oval, a round or a square rectangle (corners CW x CH): "
     "defocus:oval|round|square:L,T,R,B:CW,CH:S[:soft] fade:SHAPE:L,T,R,B:CW,CH:G:RRGGBB. "
     "Brush strokes through X,Y;X,Y... within the mask, if one is given: "
     "clone:T,D,DX,DY:PTS paint:T,RRGGBB,D:PTS (T transparency, D diameter). Text word-wrapped "
     "in its box: text:L,T,R,B:FACE:WEIGHT:ITALIC:PT:RRGGBB:TEXT (WEIGHT 400 normal, 700 bold; "
     "ITALIC 0 or 1; PT points at 96 dpi; TEXT the rest, up to 2000 characters)",
     Arity::Many}};
// --mask is the only repeatable option here; its values are combined in the order given, whatever
// their position among the OP arguments.
constexpr Option kOptions[] = {
    {"--photo", "",
     "edit a photo of a catalogue: loaded and stored as the program does for its editor"},
    {"--original", "",
     "with --photo: start from the photo's original rather than its current copy"},
    {"--quality", "Q", "JPEG quality, 50 to 100 (default 75)", false, {}, "--photo"},
    {"--check-replay", "",
     "fail unless applying, undoing and redoing everything, and replaying from the picture give "
     "the same pixels; prints the milliseconds of each operation"},
    {"--threads", "N", "worker threads for the pixel loops (default: one per core)"},
    {"--mask", "SHAPE",
     "a shape of the edit mask, in order: add|sub|xor:rect|ellipse:L,T,R,B (right and bottom "
     "exclusive), add|sub|xor:poly:X,Y;X,Y;... (up to 1000 points), or invert",
     true},
    {"--feather", "N", "feathered mask edges N pixels wide, 0 to 100"}};

// The whole text must be one decimal int: "", " 5", "+5" and "12x" all give nullopt, as does a
// value outside int's range.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "a,b,c" with exactly count integers.
std::optional<std::vector<int>> ParseList(std::string_view text, std::size_t count)
{
    // Example "1,2,3" with count 3 gives {1, 2, 3}; "1,2," fails on the empty last piece, and
    // "1,2" fails the count. Empty text fails because ParseInt("") does.
    std::vector<int> values;
    while (true) {
        const std::size_t comma = text.find(',');
        const auto value = ParseInt(text.substr(0, comma));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}

// "X,Y;X,Y..." as points.
std::optional<std::vector<vmk::editor::MaskPoint>> ParsePoints(std::string_view text)
{
    // Example "10,20;30,40" gives two points. A trailing ";" ends the loop and is accepted, an
    // empty piece in the middle fails, and empty text gives no points at all.
    std::vector<vmk::editor::MaskPoint> points;
    while (!text.empty()) {
        const std::size_t semicolon = text.find(';');
        const auto xy = ParseList(text.substr(0, semicolon), 2);
        if (!xy)
            return std::nullopt;
        points.push_back({(*xy)[0], (*xy)[1]});
        text = semicolon == std::string_view::npos ? "" : text.substr(semicolon + 1);
    }
    return points;
}

// One --mask value as a shape; nullopt when it is not one.
std::optional<vmk::editor::MaskShape> ParseMaskShape(std::string_view text, bool &cut)
{
    using vmk::editor::MaskCombine;
    using vmk::editor::MaskKind;
    // invert carries no points; the Rectangle kind only fills the field.
    if (text == "invert")
        return vmk::editor::MaskShape{MaskKind::Rectangle, MaskCombine::Invert, {}};
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    // Needs two colons: the mode, the kind, then the values, so "add:rect:0,0,100,50" gives a
    // Union rectangle with corner points (0,0) and (100,50).
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view mode = text.substr(0, first);
    const std::string_view kind = text.substr(first + 1, second - first - 1);
    const std::string_view values = text.substr(second + 1);
    vmk::editor::MaskShape shape;
    if (mode == "add")
        shape.combine = MaskCombine::Union;
    else if (mode == "sub")
        shape.combine = MaskCombine::Difference;
    else if (mode == "xor")
        shape.combine = MaskCombine::Xor;
    else
        return std::nullopt;
    if (kind == "poly") {
        auto points = ParsePoints(values);
        if (!points)
            return std::nullopt;
        // cut is written only for polygons, which is why the caller sets it to false before each
        // call; an over-long polygon keeps its first kMaxMaskPoints points.
        cut = points->size() > vmk::editor::kMaxMaskPoints;
        if (cut)
            points->resize(vmk::editor::kMaxMaskPoints);
        shape.kind = MaskKind::Freehand;
        shape.points = std::move(*points);
        return shape;
    }
    if (kind != "rect" && kind != "ellipse")
        return std::nullopt;
    const auto box = ParseList(values, 4);
    if (!box)
        return std::nullopt;
    shape.kind = kind == "rect" ? MaskKind::Rectangle : MaskKind::Ellipse;
    shape.points = {{(*box)[0], (*box)[1]}, {(*box)[2], (*box)[3]}};
    return shape;
}

// The name comes from FunctionName, so RunRetouch's "Edit mask must be created before using"
// message uses the function's own name rather than the argument's.
EditOperation MakeOperation(FunctionId type, vmk::editor::OperationParams params)
{
    return {type, 0, vmk::editor::FunctionName(type), params};
}

std::vector<std::string_view> SplitColons(std::string_view text)
{
    // Always returns at least one part: "a::b" gives "a", "" and "b", and a trailing colon gives
    // an empty last part, which the callers' counts and parsers then reject.
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos)
            return parts;
        text.remove_prefix(colon + 1);
    }
}

// SHAPE, L,T,R,B and CW,CH of defocus and fade.
std::optional<vmk::editor::BackgroundArea>
ParseOutline(std::string_view shape, std::string_view box, std::string_view corner)
{
    // The shape's index in this array (oval 0, round 1, square 2) becomes the first BackgroundArea
    // field, so the array's order must match what the editor expects.
    const std::string_view kShapes[] = {"oval", "round", "square"};
    const auto found = std::find(std::begin(kShapes), std::end(kShapes), shape);
    const auto rectangle = ParseList(box, 4);
    const auto size = ParseList(corner, 2);
    if (found == std::end(kShapes) || !rectangle || !size)
        return std::nullopt;
    return vmk::editor::BackgroundArea{static_cast<int>(found - std::begin(kShapes)),
                                       (*rectangle)[0],
                                       (*rectangle)[1],
                                       (*rectangle)[2],
                                       (*rectangle)[3],
                                       (*size)[0],
                                       (*size)[1]};
}

// RRGGBB as 0xRRGGBB.
std::optional<std::uint32_t> ParseColour(std::string_view text)
{
    std::uint32_t colour = 0;
    // Exactly six hexadecimal digits in either case, so "FF8000" gives 0xFF8000; from_chars
    // rejects a sign or "0x" prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), colour, 16);
    if (text.size() != 6 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return colour;
}

// clone:T,D,DX,DY:PTS and paint:T,RRGGBB,D:PTS.
std::optional<EditOperation> ParseStroke(std::string_view text)
{
    // Exactly three parts: the name, the numbers and the points. The points use ";" and ",", so no
    // further colon can appear.
    const std::vector<std::string_view> parts = SplitColons(text);
    if (parts.size() != 3)
        return std::nullopt;
    auto points = ParsePoints(parts[2]);
    if (!points)
        return std::nullopt;
    // Anything but clone is taken as paint, because ParseOperation sends only these two names
    // here.
    if (parts[0] == "clone") {
        const auto v = ParseList(parts[1], 4);
        if (!v)
            return std::nullopt;
        return MakeOperation(
            FunctionId::Clone,
            vmk::editor::CloneParams{(*v)[0], (*v)[1], (*v)[2], (*v)[3], {}, std::move(*points)});
    }
    // The colour sits between the first and last comma: "50,FF0000,10" gives transparency 50,
    // colour 0xFF0000 and diameter 10. A single comma makes first equal last and fails.
    const std::size_t first = parts[1].find(',');
    const std::size_t last = parts[1].rfind(',');
    if (first == std::string_view::npos || last == first)
        return std::nullopt;
    const auto transparency = ParseInt(parts[1].substr(0, first));
    const std::string_view colour = parts[1].substr(first + 1, last - first - 1);
    const auto diameter = ParseInt(parts[1].substr(last + 1));
    const auto rgb = ParseColour(colour);
    if (!transparency || !diameter || !rgb)
        return std::nullopt;
    return MakeOperation(
        FunctionId::Paint,
        vmk::editor::PaintParams{*transparency, *rgb, *diameter, {}, std::move(*points)});
}

// defocus:SHAPE:L,T,R,B:CW,CH:S[:soft] and fade:SHAPE:L,T,R,B:CW,CH:G:RRGGBB.
std::optional<EditOperation> ParseBackgroundOperation(std::string_view text)
{
    const std::vector<std::string_view> parts = SplitColons(text);
    if (parts.size() < 5)
        return std::nullopt;
    const auto outline = ParseOutline(parts[1], parts[2], parts[3]);
    const auto amount = ParseInt(parts[4]);
    if (!outline || !amount)
        return std::nullopt;
    // defocus takes five parts, or six ending in "soft", and the soft flag is just that sixth
    // part. A defocus with any other sixth part falls through and fails the fade test below.
    if (parts[0] == "defocus" && (parts.size() == 5 || (parts.size() == 6 && parts[5] == "soft")))
        return MakeOperation(FunctionId::Defocus,
                             vmk::editor::DefocusParams{*outline, *amount, parts.size() == 6});
    // fade needs exactly six parts, its colour last: "fade:oval:10,10,200,150:20,20:50:FFFFFF".
    // With five parts or more than six, the colour is nullopt and the text is rejected.
    const auto colour = parts.size() == 6 ? ParseColour(parts[5]) : std::nullopt;
    if (parts[0] != "fade" || !colour)
        return std::nullopt;
    return MakeOperation(FunctionId::Fade, vmk::editor::FadeParams{*outline, *amount, *colour});
}

// text:L,T,R,B:FACE:WEIGHT:ITALIC:PT:RRGGBB:TEXT, the text being all that follows.
std::optional<EditOperation> ParseText(std::string_view text)
{
    std::vector<std::string_view> parts;
    // Only the first seven colons split fields; whatever follows them is the text, colons
    // included. So "...:000000:Hi: there" gives "Hi: there", and a face name cannot hold a colon.
    for (int i = 0; i < 7; ++i) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        parts.push_back(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    const auto box = ParseList(parts[1], 4);
    const auto weight = ParseInt(parts[3]);
    const auto points = ParseInt(parts[5]);
    const auto colour = ParseColour(parts[6]);
    // ITALIC must be exactly "0" or "1". The box, weight and size are parsed here, but their
    // ranges are left to CheckOperation.
    if (!box || !weight || (parts[4] != "0" && parts[4] != "1") || !points || !colour)
        return std::nullopt;
    return MakeOperation(FunctionId::Text,
                         vmk::editor::TextParams{(*box)[0], (*box)[1], (*box)[2], (*box)[3],
                                                 std::string(parts[2]), *weight, parts[4] == "1",
                                                 *points, *colour, std::string(text)});
}

// One OP argument as an operation; nullopt when it is not one.
std::optional<EditOperation> ParseOperation(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const std::string_view values = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    // none is true only for a bare name: mirror and grey must not have a colon, and every name in
    // kCounts must have one, so "crop" alone or "mirror:" gives nullopt.
    const bool none = colon == std::string_view::npos;
    // mirror reuses the rotate parameters with 0 degrees.
    if (name == "mirror" && none)
        return MakeOperation(FunctionId::Mirror, vmk::editor::RotateParams{0});
    if (name == "grey" && none)
        return MakeOperation(FunctionId::Grey, vmk::editor::NoParams{});
    // These four kinds have colon-separated fields of their own, so they get the whole text, name
    // included, rather than a comma list.
    if (name == "defocus" || name == "fade")
        return ParseBackgroundOperation(text);
    if (name == "clone" || name == "paint")
        return ParseStroke(text);
    if (name == "text")
        return ParseText(text);
    const struct
    {
        std::string_view name;
        std::size_t count;
    } kCounts[] = {{"crop", 4},         {"rotate", 1},     {"resize", 2},
                   {"auto", 2},         {"brightness", 4}, {"balance", 3},
                   {"hsl", 3},          {"sharpen", 1},    {"area-brightness", 4},
                   {"area-balance", 3}, {"area-hsl", 3},   {"area-sharpen", 1},
                   {"redeye", 6}};
    // The name picks the expected count, and ParseList demands exactly that many numbers before
    // the parameters are built.
    for (const auto &entry : kCounts) {
        if (entry.name != name || none)
            continue;
        const auto v = ParseList(values, entry.count);
        if (!v)
            return std::nullopt;
        if (name == "crop")
            return MakeOperation(FunctionId::Crop,
                                 vmk::editor::CropParams{(*v)[0], (*v)[1], (*v)[2], (*v)[3]});
        if (name == "rotate") {
            const int degrees = (*v)[0];
            // Only 90, -90 and 180 pick the fixed rotations; any other angle, including 270, -180
            // and 0, goes to RotateAngle with the degrees as given.
            const FunctionId type = degrees == 90 ? FunctionId::RotateRight
                : degrees == -90                  ? FunctionId::RotateLeft
                : degrees == 180                  ? FunctionId::Rotate180
                                                  : FunctionId::RotateAngle;
            return MakeOperation(type, vmk::editor::RotateParams{degrees});
        }
        if (name == "resize")
            return MakeOperation(FunctionId::Resize, vmk::editor::ResizeParams{(*v)[0], (*v)[1]});
        if (name == "auto")
            return MakeOperation(FunctionId::AutoAdjust,
                                 vmk::editor::AutoAdjustParams{(*v)[0], (*v)[1]});
        if (name == "brightness")
            return MakeOperation(
                FunctionId::BrightnessContrast,
                vmk::editor::BrightnessContrastParams{(*v)[0], (*v)[1], (*v)[2], (*v)[3]});
        if (name == "balance")
            return MakeOperation(FunctionId::ColorBalance,
                                 vmk::editor::BalanceParams{(*v)[0], (*v)[1], (*v)[2]});
        if (name == "hsl")
            return MakeOperation(FunctionId::HueSaturationLightness,
                                 vmk::editor::HslParams{(*v)[0], (*v)[1], (*v)[2]});
        // The masked functions get the mask after all arguments are read.
        if (name == "area-brightness")
            return MakeOperation(
                FunctionId::AreaBrightness,
                vmk::editor::AreaBrightnessParams{{(*v)[0], (*v)[1], (*v)[2], (*v)[3]}, {}});
        if (name == "area-balance")
            return MakeOperation(FunctionId::AreaBalance,
                                 vmk::editor::AreaBalanceParams{{(*v)[0], (*v)[1], (*v)[2]}, {}});
        if (name == "area-hsl")
            return MakeOperation(FunctionId::AreaHsl,
                                 vmk::editor::AreaHslParams{{(*v)[0], (*v)[1], (*v)[2]}, {}});
        if (name == "area-sharpen")
            return MakeOperation(FunctionId::AreaSharpenBlur,
                                 vmk::editor::AreaSharpenParams{{(*v)[0]}, {}});
        if (name == "redeye")
            return MakeOperation(
                FunctionId::RedEye,
                vmk::editor::RedEyeParams{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]});
        // sharpen is the only kCounts name not tested above, so it alone reaches this line.
        return MakeOperation(FunctionId::SharpenBlur, vmk::editor::SharpenParams{(*v)[0]});
    }
    return std::nullopt;
}

// Argument errors return kExitUsage, while failures once work has begun return kExitFailed.
int Usage(const Invocation &invocation, const std::string &message)
{
    invocation.err << "vmktool retouch: " << message << '\n';
    return kExitUsage;
}

bool SamePixels(const vmk::CIDImage &a, const vmk::CIDImage &b)
{
    // Compares Width × Height × 3 bytes from Pixels(), so a 4 × 2 picture compares 24 bytes. The
    // cast keeps the product from overflowing int, and two empty pictures of equal size match
    // without touching their pixels.
    return a.Width() == b.Width() && a.Height() == b.Height()
        && (a.IsEmpty()
            || std::memcmp(a.Pixels(), b.Pixels(),
                           static_cast<std::size_t>(a.Width()) * a.Height() * 3)
                == 0);
}

// Undo everything, redo everything, replay from the picture: each must give the edited pixels.
bool CheckReplay(const Invocation &invocation, vmk::editor::EditSession &session,
                 vmk::CIDImage &image, const vmk::CIDImage &start)
{
    // The edited pixels are copied first, because the session works on image in place and UndoTo
    // replaces them. A failed copy returns false with no message.
    vmk::CIDImage edited;
    if (edited.CopyFrom(image) != 0)
        return false;
    // The session's lastError is added only when the call itself failed; a call that worked but
    // gave other pixels is reported without it.
    const auto check = [&](std::string_view what, bool done, const vmk::CIDImage &expected) {
        if (done && SamePixels(image, expected))
            return true;
        invocation.err << "vmktool retouch: " << what << " gives other pixels"
                       << (done ? "" : ": " + session.lastError()) << '\n';
        return false;
    };
    // Short-circuits at the first mismatch. The order matters: undoing must give back start, and
    // redoing and replaying through the session's reload function must both give the copy taken
    // above.
    return check("undoing everything", session.UndoTo(0), start)
        && check("redoing everything", session.RedoTo(0), edited)
        && check("replaying from the picture", session.ReplayHistory(0), edited);
}

using Save = std::function<bool(vmk::CIDImage &image)>;

// Loads the picture, applies the operations in order (timing each for --check-replay), checks the
// replay when asked, and saves.
int Edit(const Invocation &invocation, const std::vector<EditOperation> &operations, int threads,
         const vmk::editor::EditSession::Reload &load, const Save &save)
{
    vmk::CIDImage image;
    std::string message;
    // The load function writes its own message; Edit prints it with the command's prefix.
    if (!load(image, message)) {
        invocation.err << "vmktool retouch: " << message << '\n';
        return kExitFailed;
    }
    vmk::CIDImage start;
    const bool checkReplay = invocation.has("--check-replay");
    // The starting pixels are copied only for --check-replay, the only user of them.
    if (checkReplay && start.CopyFrom(image) != 0)
        return ReportFailure(invocation, "retouch", "out of memory");

    // The session gets this same function, so undo, redo and replay use the thread count that the
    // first pass used.
    const auto apply = [threads](const EditOperation &operation, vmk::CIDImage &picture) {
        return vmk::editor::ApplyOperation(operation, picture, threads);
    };
    vmk::editor::EditSession session(image, load, apply);
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const auto begin = std::chrono::steady_clock::now();
        // A non-zero CodecError stops the run before anything is saved, naming the OP argument
        // that failed.
        if (const vmk::CodecError error = apply(operations[i], image)) {
            invocation.err << "vmktool retouch: " << invocation.args[i + 2] << ": "
                           << vmk::editor::OperationErrorText(operations[i].type, error) << '\n';
            return kExitFailed;
        }
        // Times only the pixel work; recording the operation is left out of the measurement.
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - begin;
        // Recorded only after it applied cleanly, so the session history matches the pixels in
        // image.
        session.AddOperation(operations[i]);
        if (checkReplay)
            invocation.out << invocation.args[i + 2] << ": " << std::fixed << std::setprecision(1)
                           << took.count() << " ms\n";
    }
    if (checkReplay && !CheckReplay(invocation, session, image, start))
        return kExitFailed;
    // Saving is the last step, so a failed operation or replay check never writes OUT or the
    // photo.
    return save(image) ? kExitOk : kExitFailed;
}

// The photo NAME of catalogue FILE, loaded and stored through the functions the program exports
// to its editor.
int EditPhoto(const Invocation &invocation, const std::vector<EditOperation> &operations,
              int threads)
{
    ToolCatalogue open(invocation.err);
    // Opened for writing because the save function stores the edited picture back into the
    // catalogue.
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;
    const bool useOriginal = invocation.has("--original");
    const vmk::EditorHost host{open.file, open.catalogue.options(), open.prompt};
    // The host is a local, so it is cleared to nullptr after Edit returns; every path out of Edit
    // comes back here before the host goes out of scope.
    vmk::SetEditorHost(&host);
    const auto load = [&](vmk::CIDImage &image, std::string &message) {
        // Cleared first so that a reload during replay starts empty; an empty result counts as a
        // failed load even when the host call reports success.
        image.Clear();
        if (vmk::HostLoadImageForEdit(photo, useOriginal, &image) && !image.IsEmpty())
            return true;
        message = "cannot load the photo \"" + invocation.args[1] + "\"";
        return false;
    };
    const auto save = [&](vmk::CIDImage &image) {
        // Read before the store call, so the printed size is that of the edited picture.
        const int width = image.Width();
        const int height = image.Height();
        // useOriginal is passed to both the load and the save.
        if (!vmk::HostSaveImageAfterEdit(photo, useOriginal, &image)) {
            invocation.err << "vmktool retouch: cannot store the photo: "
                           << OneLine(open.file.lastError()) << '\n';
            return false;
        }
        invocation.out << invocation.args[1] << ": " << width << " x " << height << '\n';
        return true;
    };
    const int result = Edit(invocation, operations, threads, load, save);
    vmk::SetEditorHost(nullptr);
    return result;
}

} // namespace

std::span<const Positional> RetouchPositionals()
{
    return kPositionals;
}
std::span<const Option> RetouchOptions()
{
    return kOptions;
}

std::string_view RetouchSummary()
{
    return "Apply the photo editor's operations to a picture in order and write the result.";
}

int RunRetouch(const Invocation &invocation)
{
    // With --photo, these are the catalogue file and the photo's name instead.
    const std::string &in = invocation.args[0];
    const std::string &out = invocation.args[1];
    int quality = kDefaultQuality;
    if (const std::string *value = invocation.value("--quality")) {
        const auto parsed = ParseInt(*value);
        if (!parsed || *parsed < 50 || *parsed > 100)
            return Usage(invocation, "the quality must be 50 to 100");
        quality = *parsed;
    }
    // Defaults to kOnePerCore; a given count must be 1 to 256.
    int threads = vmk::editor::kOnePerCore;
    if (const std::string *value = invocation.value("--threads")) {
        const auto parsed = ParseInt(*value);
        if (!parsed || *parsed < 1 || *parsed > 256)
            return Usage(invocation, "the thread count must be 1 to 256");
        threads = *parsed;
    }
    // Shapes are added in the order of their --mask values, since each one adds to, takes from or
    // inverts what came before.
    vmk::editor::EditMask mask;
    for (const std::string &value : invocation.values("--mask")) {
        bool cut = false;
        auto shape = ParseMaskShape(value, cut);
        if (!shape)
            return Usage(invocation, "not a mask shape: \"" + value + "\"");
        if (cut)
            invocation.err << "vmktool retouch: " << kTooManyMaskPoints << '\n';
        mask.push_back(std::move(*shape));
    }
    // One serialised mask is shared by every masked operation. The first two fields are the
    // feather flag and width that --feather sets below.
    vmk::editor::MaskUse area{false, 0, vmk::editor::SerialiseMask(mask)};
    if (const std::string *value = invocation.value("--feather")) {
        const auto parsed = ParseInt(*value);
        if (!parsed || *parsed < 0 || *parsed > 100)
            return Usage(invocation, "the feather width must be 0 to 100");
        area.feather = true;
        area.featherWidth = *parsed;
    }
    std::vector<EditOperation> operations;
    for (std::size_t i = 2; i < invocation.args.size(); ++i) {
        auto operation = ParseOperation(invocation.args[i]);
        if (!operation)
            return Usage(invocation, "not an operation: \"" + invocation.args[i] + "\"");
        // Only parameter types with an area member are given the mask, so every operation that has
        // one gets the same mask whatever its place among the arguments.
        std::visit(
            [&](auto &p) {
                if constexpr (requires { p.area; })
                    p.area = area;
            },
            operation->params);
        // A masked operation with no --mask at all is an argument error, caught before anything is
        // loaded.
        if (vmk::editor::NeedsMask(operation->type) && mask.empty())
            return Usage(invocation, "Edit mask must be created before using " + operation->name);
        // CheckOperation returns an empty string when the values are acceptable; any other text is
        // its reason, prefixed by the argument.
        if (const std::string problem = vmk::editor::CheckOperation(*operation); !problem.empty())
            return Usage(invocation, invocation.args[i] + ": " + problem);
        operations.push_back(*operation);
    }
    // Checked only after every OP argument has been parsed, so a bad operation is reported first.
    if (invocation.has("--original") && !invocation.has("--photo"))
        return Usage(invocation, "--original needs --photo");
    if (invocation.has("--photo"))
        return EditPhoto(invocation, operations, threads);
    // OUT's ending chooses the format; an ending with no known format writes JPEG under the given
    // name.
    vmk::ImageFormat format = vmk::FormatFromExtension(out);
    if (format == vmk::ImageFormat::None)
        format = vmk::ImageFormat::Jpeg;
    // Rejected as an argument error before the picture is read.
    if (!vmk::CanWrite(format))
        return Usage(invocation, "cannot write \"" + out + "\" in that format");

    const auto load = [&](vmk::CIDImage &image, std::string &message) {
        const vmk::CodecError loaded = image.LoadFile(in);
        // Success means LoadFile returned 0 and the picture is not empty.
        if (loaded == 0 && !image.IsEmpty())
            return true;
        message = "cannot read \"" + in + "\": " + vmk::ErrorText(loaded != 0 ? loaded : 2);
        return false;
    };
    const auto save = [&](vmk::CIDImage &image) {
        if (const vmk::CodecError saved = image.SaveFile(out, format, quality)) {
            invocation.err << "vmktool retouch: cannot write \"" << out
                           << "\": " << vmk::ErrorText(saved) << '\n';
            return false;
        }
        invocation.out << out << ": " << vmk::FormatName(format) << ' ' << image.Width() << " x "
                       << image.Height() << '\n';
        return true;
    };
    return Edit(invocation, operations, threads, load, save);
}

} // namespace vmktool
