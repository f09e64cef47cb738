// Differential tests: pictures written by exiftool at test time are read by vmktool exif and by
// two independent readers, exiv2 and exiftool, and every entry must agree on tag, type, count and
// value; the date must agree with exiftool's.

#include "TempDir.h"
#include "VmkTool.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// Result of Capture: status stays -1 when the pipe could not be opened, otherwise it is the raw
// wait status from pclose, which is 0 exactly when the command exited with code 0.
struct Output
{
    int status = -1;
    std::string text;
};

// Runs the command through the shell with stderr discarded and collects all of stdout in 4096-byte
// reads until fread returns 0; the text is kept even when the command fails, so callers check
// status themselves.
Output Capture(const std::string &command)
{
    Output output;
    std::FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.text.append(buffer.data(), read);
    output.status = pclose(pipe);
    return output;
}

bool Available(const char *program)
{
    // `command -v` exits 0 only when the shell can find the program, and a zero exit gives a zero
    // wait status.
    return Capture(std::string("command -v ") + program).status == 0;
}

std::string Quote(const std::filesystem::path &path)
{
    // Single quotes keep a path with blanks as one word in the shell commands built below.
    return "'" + path.string() + "'";
}

// One tag record, the shape all three readers are reduced to so they can be compared: directory
// uses exiftool's group names (IFD0, IFD1, ExifIFD, InteropIFD), and type is the TIFF type number,
// e.g. 2 for ASCII and 7 for UNDEFINED.
struct Entry
{
    std::string directory;
    std::string tag; // "0x010f"
    int type = 0;
    unsigned count = 0;
    std::string value;
};

// A last line without a newline is still kept; empty text gives no lines.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs `exif --entries` in process; each output line holds five tab-separated columns: directory,
// tag, type, count, value, e.g. "IFD0\t0x010f\t2\t5\tACME".
std::vector<Entry> OurEntries(const std::filesystem::path &file)
{
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args = {"exif", "--entries", file.string()};
    EXPECT_EQ(vmktool::Run(args, out, err), 0) << err.str();
    std::vector<Entry> entries;
    for (const std::string &line : SplitLines(out.str())) {
        std::array<std::string, 5> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            // Only the first four columns end at a tab; the fifth takes the rest of the line, so a
            // value containing tabs stays whole.
            const std::size_t tab = i < 4 ? line.find('\t', start) : std::string::npos;
            parts[i] =
                line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            start = tab + 1;
        }
        // std::stoi and std::stoul throw on a column that is not a number, and gtest reports that
        // as a failure of the test.
        entries.push_back({parts[0], parts[1], std::stoi(parts[2]),
                           static_cast<unsigned>(std::stoul(parts[3])), parts[4]});
    }
    return entries;
}

// exiv2 -pv: "0x010f Image        Make                        Ascii       6  Canon"
std::vector<Entry> Exiv2Entries(const std::filesystem::path &file)
{
    // Maps exiv2 group names to exiftool's directory names so that Key gives the same text for
    // both readers; lines of any other group are skipped.
    static const std::map<std::string, std::string> kGroups = {
        {"Image", "IFD0"}, {"Thumbnail", "IFD1"}, {"Photo", "ExifIFD"}, {"Iop", "InteropIFD"}};
    // Exiv2 type names to TIFF type numbers 1 to 12; kTypes.at throws for a name not listed here.
    static const std::map<std::string, int> kTypes = {
        {"Byte", 1},     {"Ascii", 2},      {"Short", 3},     {"Long", 4},
        {"Rational", 5}, {"SByte", 6},      {"Undefined", 7}, {"SShort", 8},
        {"SLong", 9},    {"SRational", 10}, {"Float", 11},    {"Double", 12}};
    // Captures the four hex digits of the tag, the group, the type name, the count and the rest as
    // the value; the tag-name column is matched but dropped, so the example above gives 010f,
    // Image, Ascii, 6, "Canon".
    static const std::regex kLine(R"(^0x([0-9a-f]{4}) +(\S+) +\S+ +(\S+) +(\d+) ?(.*)$)");
    std::vector<Entry> entries;
    for (const std::string &line : SplitLines(Capture("exiv2 -pv " + Quote(file)).text)) {
        std::smatch m;
        if (!std::regex_match(line, m, kLine) || !kGroups.contains(m[2]))
            continue;
        std::string value = m[5];
        // The pattern takes only one blank before the value, and exiv2 pads its columns, so the
        // remaining leading blanks are removed; a value of blanks only becomes empty because
        // erase(0, npos) clears it.
        value.erase(0, value.find_first_not_of(' '));
        entries.push_back({kGroups.at(m[2]), "0x" + m[1].str(), kTypes.at(m[3]),
                           static_cast<unsigned>(std::stoul(m[4])), value});
    }
    return entries;
}

// exiv2 shows a user comment by its character set: "charset=Ascii Hello".
std::string AsExiv2Shows(const Entry &entry)
{
    // Only UserComment (0x9286) is shown differently by exiv2; every other value is compared as
    // our reader prints it.
    if (entry.tag != "0x9286")
        return entry.value;
    std::istringstream in(entry.value);
    std::string text;
    // Our value for this tag is a list of decimal byte numbers separated by blanks, rebuilt here
    // into raw bytes.
    for (int byte = 0; in >> byte;)
        text.push_back(static_cast<char>(byte));
    // The length 8 keeps the three zero bytes of the character-set header, which a plain literal
    // would cut off at the first zero; bytes "ASCII\0\0\0Hello" turn into "charset=Ascii Hello",
    // and any other header falls back to the raw value.
    if (text.starts_with(std::string("ASCII\0\0\0", 8)))
        return "charset=Ascii " + text.substr(8);
    return entry.value;
}

std::string Key(const Entry &e)
{
    // Gives e.g. "IFD0 0x010f", the same shape ExiftoolValues builds, so entries from all readers
    // meet on one key.
    return e.directory + " " + e.tag;
}

// exiftool -j -n -G1 -H: "GROUP:Name": { "id": "0x010f", "val": ... }, one item a line.
std::map<std::string, std::string> ExiftoolValues(const std::filesystem::path &file)
{
    // Matches a two-space-indented JSON key such as `"ExifIFD:FNumber": {` for the TIFF
    // directories only; items of other groups never set a directory, so their id and val lines are
    // ignored.
    static const std::regex kName(R"re(^  "(IFD\d|ExifIFD|InteropIFD):\w+": \{$)re");
    static const std::regex kId(R"re(^    "id": "(0x[0-9a-f]{4})",$)re");
    // The optional quotes let strings lose their quotes while numbers pass as they are; escapes
    // inside a JSON string are left as written.
    static const std::regex kVal(R"re(^    "val": "?(.*?)"?$)re");
    std::map<std::string, std::string> values;
    std::string directory;
    std::string tag;
    for (const std::string &line :
         SplitLines(Capture("exiftool -j -n -G1 -a -H " + Quote(file)).text)) {
        std::smatch m;
        // A small state machine: a key line starts an item, an id is taken only after a key, a
        // value only after an id, and both are reset after storing so later lines of other items
        // cannot be attributed to this one.
        if (std::regex_match(line, m, kName)) {
            directory = m[1];
            tag.clear();
        } else if (!directory.empty() && std::regex_match(line, m, kId)) {
            tag = m[1];
        } else if (!tag.empty() && std::regex_match(line, m, kVal)) {
            // emplace keeps the first value when a key repeats.
            values.emplace(directory + " " + tag, m[1]);
            directory.clear();
            tag.clear();
        }
    }
    return values;
}

// Each blank-separated item is either a decimal number or a fraction "n/d" that is divided out, so
// "49/10 180" gives 4.9 and 180; a non-numeric item makes std::stod throw.
std::vector<double> Numbers(const std::string &text)
{
    std::vector<double> numbers;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        const std::size_t slash = item.find('/');
        if (slash == std::string::npos)
            numbers.push_back(std::stod(item));
        else
            numbers.push_back(std::stod(item.substr(0, slash)) / std::stod(item.substr(slash + 1)));
    }
    return numbers;
}

// exiftool shows a few stored numbers converted even with -n: APEX values as seconds and f-numbers,
// and data offsets counted from the start of the file rather than the TIFF header.
bool ExiftoolConverts(const std::string &key)
{
    // Matched by suffix so the directory does not matter: the three APEX tags (shutter speed,
    // aperture, maximum aperture), the thumbnail offset and the strip offsets.
    for (const char *tag : {"0x9201", "0x9202", "0x9205", "0x0201", "0x0111"}) {
        if (key.ends_with(tag))
            return true;
    }
    return false;
}

// One picture to build: name and base make the file name, convertOptions go into the convert
// command before the output path, and exiftoolArguments are shell text for exiftool.
struct Fixture
{
    std::string name;
    std::string base; // "jpg" or "tif"
    std::string convertOptions;
    std::string exiftoolArguments;
};

class ExifPeerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp stops the test before its body runs, so missing tools skip rather
        // than fail.
        if (!Available("exiftool") || !Available("exiv2")
            || !std::filesystem::exists("/usr/bin/convert"))
            GTEST_SKIP()
                << "exiftool, exiv2 or /usr/bin/convert is missing (scripts/setup installs them)";
        // notes.bin and thumb.jpg are read by the `<=` arguments in the fixtures through relative
        // names, which is why Make changes into this directory; sizeof also writes the literal's
        // terminating zero byte.
        std::FILE *notes = std::fopen((m_dir / "notes.bin").c_str(), "wb");
        const char bytes[] = "ACME\0\1\2\3 maker bytes \377\376\375 end";
        std::fwrite(bytes, 1, sizeof bytes, notes);
        std::fclose(notes);
        ASSERT_EQ(std::system(("/usr/bin/convert -size 16x12 gradient:red-blue -quality 80 "
                               + Quote(m_dir / "thumb.jpg"))
                                  .c_str()),
                  0);
    }

    std::filesystem::path Make(const Fixture &f)
    {
        // Fixtures share names but differ in base, so each gets its own file.
        const std::filesystem::path path = m_dir / (f.name + "." + f.base);
        // A fixed seed gives the same picture on each run; convertOptions may add a second image,
        // as the two-page fixture does.
        const std::string convert = "/usr/bin/convert -size 48x32 plasma:fractal -seed 7 "
            + f.convertOptions + " " + Quote(path);
        EXPECT_EQ(std::system(convert.c_str()), 0) << convert;
        // -overwrite_original leaves no backup copy beside the file and -q -q silences messages;
        // failures are EXPECTs, so the path is still returned and the reading that follows reports
        // the rest.
        const std::string exiftool = "cd " + Quote(m_dir.path())
            + " && exiftool -q -q -overwrite_original -n " + f.exiftoolArguments + " "
            + Quote(path);
        EXPECT_EQ(std::system(exiftool.c_str()), 0) << exiftool;
        return path;
    }

    TempDir m_dir;
};

// Tags shared by the camera fixtures; `<=` reads a value from a file, and the trailing blank lets
// each fixture append its own arguments. The JPEG fixtures set the byte order with ExifByteOrder,
// the TIFF ones through convert's -endian.
const std::string kCamera =
    "-Make=ACME '-Model=PowerShot S40' '-ModifyDate=2003:07:14 16:05:09' "
    "'-DateTimeOriginal=2003:07:14 16:05:08' '-CreateDate=2003:07:14 16:05:07' "
    "-SubSecTimeOriginal=34 -FNumber=4.9 -ISO=100 -FocalLength=21.3 -ExposureProgram=2 "
    "-ExposureTime=0.004 -ExposureCompensation=-0.67 -BrightnessValue=-1.5 "
    "-ShutterSpeedValue=0.004 -MeteringMode=5 -EXIF:Flash=1 -Orientation=6 -XResolution=180 "
    "-YResolution=180 -ResolutionUnit=2 -UserComment=Hello '-ComponentsConfiguration=1 2 3 0' "
    "-InteropIndex=R98 '-MakerNoteUnknown<=notes.bin' '-Artist=A. Photographer' "
    // A GPS directory: its link is listed, the directory itself is not followed.
    "-GPSLatitude=12.5 -GPSLatitudeRef=N ";

std::vector<Fixture> Fixtures()
{
    // Both byte orders in both containers, a file with only ModifyDate, files without dates (in
    // exiftool an empty `-ModifyDate=` deletes the tag) and a two-page TIFF.
    return {
        {"camera_mm", "jpg", "", kCamera + "-ExifByteOrder=MM '-ThumbnailImage<=thumb.jpg'"},
        {"camera_ii", "jpg", "", kCamera + "-ExifByteOrder=II '-ThumbnailImage<=thumb.jpg'"},
        {"camera_mm", "tif", "-endian MSB", kCamera},
        {"camera_ii", "tif", "-endian LSB", kCamera},
        {"datetime_only", "jpg", "",
         "-Make=Foo '-ModifyDate=2010:10:10 10:10:10' -ExifByteOrder=II"},
        {"no_dates", "jpg", "", "-Make=Foo -Model=Bar -ExifByteOrder=MM"},
        {"no_dates", "tif", "-endian LSB", "-Make=Foo -ModifyDate="},
        // Two pages: a chain of two image directories.
        {"pages_mm", "tif", "-endian MSB xc:blue",
         "-Make=Foo '-DateTimeOriginal=1999:12:31 23:59:59'"},
    };
}

TEST_F(ExifPeerTest, EveryEntryAgreesWithExiv2AndExiftool)
{
    for (const Fixture &fixture : Fixtures()) {
        const std::filesystem::path file = Make(fixture);
        SCOPED_TRACE(file.filename().string());
        const std::vector<Entry> ours = OurEntries(file);
        const std::vector<Entry> theirs = Exiv2Entries(file);
        // ASSERTs return from the test body, so a failure here ends the loop and later fixtures
        // are not checked.
        ASSERT_FALSE(ours.empty());

        // A multimap pairs our entries off against exiv2's one by one, so a tag listed twice must
        // appear twice in both; each match is erased, and whatever remains is listed by exiv2
        // only.
        std::multimap<std::string, Entry> byKey;
        for (const Entry &e : theirs)
            byKey.emplace(Key(e), e);
        for (const Entry &e : ours) {
            const auto found = byKey.find(Key(e));
            ASSERT_NE(found, byKey.end()) << Key(e) << " is not listed by exiv2";
            EXPECT_EQ(e.type, found->second.type) << Key(e);
            EXPECT_EQ(e.count, found->second.count) << Key(e);
            EXPECT_EQ(AsExiv2Shows(e), found->second.value) << Key(e);
            byKey.erase(found);
        }
        for (const auto &[key, e] : byKey)
            ADD_FAILURE() << key << " is listed by exiv2 only";

        // exiftool shows values it knows how to read, by tag and directory.
        std::map<std::string, const Entry *> ourByKey;
        for (const Entry &e : ours)
            ourByKey.emplace(Key(e), &e);
        const std::map<std::string, std::string> exiftoolValues = ExiftoolValues(file);
        // Guards against the JSON parsing silently matching nothing.
        EXPECT_GT(exiftoolValues.size(), 3u);
        for (const auto &[key, value] : exiftoolValues) {
            if (ExiftoolConverts(key))
                continue;
            const auto found = ourByKey.find(key);
            ASSERT_NE(found, ourByKey.end()) << key << " is listed by exiftool only";
            const Entry &e = *found->second;
            // ASCII values are compared as text; UNDEFINED values and anything exiftool prints as
            // binary data are skipped; everything else is compared number by number, with a
            // relative tolerance that is absolute below 1, so for 180 it is 1.8e-4.
            if (e.type == 2) {
                EXPECT_EQ(e.value, value) << key;
            } else if (e.type != 7 && value.find("Binary data") == std::string::npos) {
                const std::vector<double> mine = Numbers(e.value);
                const std::vector<double> its = Numbers(value);
                ASSERT_EQ(mine.size(), its.size()) << key << ": " << e.value << " / " << value;
                for (std::size_t i = 0; i < mine.size(); ++i)
                    EXPECT_NEAR(mine[i], its[i], 1e-6 * std::max(1.0, std::fabs(its[i]))) << key;
            }
        }
    }
}

TEST_F(ExifPeerTest, DateAgreesWithExiftool)
{
    for (const Fixture &fixture : Fixtures()) {
        const std::filesystem::path file = Make(fixture);
        // -s3 prints the bare value followed by a newline, so our output must match with its
        // newline; when DateTimeOriginal is absent the fallback is IFD0's ModifyDate.
        std::string expected = Capture("exiftool -s3 -EXIF:DateTimeOriginal " + Quote(file)).text;
        if (expected.empty())
            expected = Capture("exiftool -s3 -IFD0:ModifyDate " + Quote(file)).text;

        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> args = {"exif", "--date", file.string()};
        const int status = vmktool::Run(args, out, err);
        EXPECT_EQ(out.str(), expected) << file.filename();
        // With neither date, as in the no_dates fixtures, exiftool prints nothing, and our tool
        // must print nothing and return 1.
        EXPECT_EQ(status, expected.empty() ? 1 : 0) << file.filename();
    }
}

} // namespace
} // namespace vmk::test
