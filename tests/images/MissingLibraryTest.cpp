// libtiff, FreeType and fontconfig are opened when first needed: without one of them, what needs
// it fails with a message that names the library, and everything else still works. Each case runs
// vmktool in a process of its own with the library hidden (VMK_TEST_MISSING_LIBRARY), since a
// process opens each library once.

#include "PeerTools.h"
#include "TempDir.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vmk {
namespace {

struct ToolRun
{
    std::string output; // standard output and error
    int exitCode = -1;
};

ToolRun RunWithout(const std::string &library, const std::string &arguments)
{
    const std::string text =
        test::ShellOutput("(VMK_TEST_MISSING_LIBRARY=" + library + " " + test::Quote(VMK_TOOL) + " "
                          + arguments + " 2>&1; echo \"[exit $?]\")");
    ToolRun run;
    const std::size_t at = text.rfind("[exit ");
    if (at != std::string::npos) {
        run.output = text.substr(0, at);
        run.exitCode = std::stoi(text.substr(at + 6));
    }
    return run;
}

TEST(MissingLibraryTest, WhatNeedsAMissingLibraryFailsNamingItAndTheRestWorks)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VMK_TEST_DATA_DIR) / "images" / "corpus";
    test::TempDir dir;
    const std::string tiffOut = test::Quote(dir / "out.tif");
    struct Case
    {
        const char *library;
        std::string arguments;
        int exitCode;
        std::string says; // a part of the output
    };
    const Case cases[] = {
        {"libtiff", "identify " + test::Quote(corpus / "plain.tif"), 1,
         "cannot read \"" + (corpus / "plain.tif").string()
             + "\": misc internal TIFF error: Unable to load the TIFF library libtiff.so."},
        {"libtiff", "convert " + test::Quote(corpus / "plain.png") + " " + tiffOut, 1,
         "cannot write \"" + (dir / "out.tif").string() + "\": error on file write"},
        {"libtiff", "identify " + test::Quote(corpus / "plain.png"), 0, "format: PNG"},
        {"libfreetype", "identify " + test::Quote(corpus / "text.wmf"), 1,
         "invalid windows metafile: Unable to load the FreeType library libfreetype.so."},
        {"libfontconfig", "identify " + test::Quote(corpus / "text.emf"), 1,
         "invalid windows metafile: Unable to load the fontconfig library libfontconfig.so."},
        {"libfreetype", "identify " + test::Quote(corpus / "shapes.wmf"), 0, "format: WMF"},
        {"libfreetype", "identify " + test::Quote(corpus / "plain.tif"), 0, "format: TIFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.library) + " hidden: " + c.arguments);
        const ToolRun run = RunWithout(c.library, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        if (c.says.find("Unable to load") != std::string::npos) {
            EXPECT_NE(run.output.find("cannot open shared object file"), std::string::npos)
                << run.output;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tif"));
}

} // namespace
} // namespace vmk
