#pragma once

// Applies an XSL style sheet to an XML document through libxslt (with the EXSLT functions and
// msxsl:node-set). Parsing keeps blanks and loads nothing from the network, no DTD and no
// external entity; xsl:import, xsl:include and document() read only files inside the folders
// the transformer is given; a style sheet may not write files, make folders or use the network.
// A transform that runs too long ends when the cancel check says so.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vmk::publish {

class XsltTransformer
{
public:
    // readable: the only folders documents may be read from (the template and output folders).
    // cancelled: asked now and then during a transform; true ends it.
    XsltTransformer(std::vector<std::filesystem::path> readable, std::function<bool()> cancelled);

    // 0 on success; otherwise error() tells what failed and where. The output is written in the
    // style sheet's encoding when that is ASCII-compatible, else in UTF-8; characters the
    // encoding lacks become character references.
    int Transform(const std::filesystem::path &xml, const std::filesystem::path &styleSheet,
                  const std::filesystem::path &output);

    const std::string &error() const { return m_error; }
    // Whether the last transform ended because cancelled() said so.
    bool wasCancelled() const { return m_cancelledNow; }

    // Whether path lies inside one of the readable folders.
    bool mayRead(const std::filesystem::path &path) const;

    // Called by the libxslt hooks of the transform under way.
    bool pollCancel();

private:
    int fail(std::string text);

    std::vector<std::filesystem::path> m_readable;
    std::function<bool()> m_cancelled;
    std::string m_error;
    unsigned m_polls = 0;
    std::chrono::steady_clock::time_point m_lastAsked;
    bool m_cancelledNow = false;
};

// "file:///a%20b/c.xsl" style URI of a path, as the base of relative references.
std::string FileUri(const std::filesystem::path &path);

} // namespace vmk::publish
