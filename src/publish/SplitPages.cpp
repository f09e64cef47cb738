/*
 * Splits generated web output into separate page files at its page markers. SplitPages reads the
 * whole file with a 2 GiB cap and hands its text to SplitPageText, which writes each page into the
 * job's output folder under a name JoinDataName accepts.
 */
#include "publish/SplitPages.h"

#include "platform/Files.h"
#include "platform/SafePath.h"
#include "publish/TemplateReader.h"

#include <fstream>

namespace vmk::publish {
namespace {

// The trailing space is part of the marker, so "<New_Page>" without attributes is not one.
constexpr std::string_view kMarker = "<New_Page ";
constexpr std::string_view kMarkerEnd = "</New_Page";

// A generated page set is large but bounded; past this the output is runaway.
constexpr std::uintmax_t kMaxOutputBytes = std::uintmax_t{1} << 31;

} // namespace

bool SplitPageText(std::string_view text, const std::filesystem::path &outputFolder,
                   std::string &error)
{
    std::size_t marker = text.find(kMarker);
    while (marker != std::string_view::npos) {
        const std::string_view rest = text.substr(marker);
        // The Name of this marker only: a marker without one must not borrow the next one's.
        const std::size_t close = rest.find('>');
        const std::string name = GetTemplateAttribute(rest.substr(0, close), "Name");
        if (name.empty()) {
            error = "A page marker has no Name.";
            return false;
        }
        const DataPath page = JoinDataName(outputFolder, name);
        if (!page.ok()) {
            error = page.error;
            return false;
        }
        // An existing page of that name is truncated.
        std::ofstream out(page.path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "The page " + page.path.string() + " cannot be created.";
            return false;
        }
        // A page's text starts after the '>' that follows "</New_Page", so anything between a
        // marker and its closing tag is dropped: in <New_Page Name="a.html"></New_Page>Hi<New_Page
        // Name="b.html"></New_Page>Yo, a.html gets "Hi" and b.html gets "Yo".
        const std::size_t end = text.find(kMarkerEnd, marker);
        const std::size_t after = end == std::string_view::npos ? end : text.find('>', end);
        if (after == std::string_view::npos) {
            error = "The page marker of " + name + " is not closed.";
            return false;
        }
        const std::size_t next = text.find(kMarker, after + 1);
        out.write(text.data() + after + 1,
                  static_cast<std::streamsize>((next == std::string_view::npos ? text.size() : next)
                                               - after - 1));
        out.close();
        if (!out) {
            error = "The page " + page.path.string() + " cannot be written.";
            return false;
        }
        marker = next;
    }
    return true;
}

bool SplitPages(const WebGenerationJob &job, const std::filesystem::path &path, std::string &error)
{
    std::vector<std::uint8_t> bytes;
    // Any read failure, including a file over 2 GiB, gives the same message.
    if (ReadWholeFile(path, kMaxOutputBytes, bytes) != ReadFileResult::Ok) {
        error = path.string() + " cannot be read.";
        return false;
    }
    return SplitPageText(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
        job.outputFolder, error);
}

} // namespace vmk::publish
