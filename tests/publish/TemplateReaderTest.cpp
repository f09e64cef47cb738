/*
 * Tests the template reader. GetTemplateAttribute finds a quoted attribute value in one
 * statement's text, and IsYes checks a flag. ReadTemplateText walks a template's "<...>"
 * statements and fills a WebGenerationJob, returning a result code and a message, and ReadTemplate
 * does the same for the job's file path. Each read case starts from a job holding a leftover
 * parameter line and compares a one-line summary of the job.
 */
#include "publish/TemplateReader.h"

#include "TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk::publish {
namespace {

TEST(TemplateReader, AttributesAreFoundAsTheTemplateLanguageSays)
{
    // Spaces may surround '=', and a value must be quoted and closed, or the result is empty.
    // Entities stay undecoded, and the name is matched as plain text, so "Name" is first found
    // inside "NewName".
    const struct
    {
        std::string_view statement;
        std::string_view name;
        std::string_view value;
    } cases[] = {
        {"CopyFile Name=\"a.gif\"/", "Name", "a.gif"},
        {"CopyFile Name  =  \"a b\"/", "Name", "a b"},
        {"CopyFile Name=a.gif/", "Name", ""},
        {"CopyFile Name=\"a.gif/", "Name", ""},
        {"CopyFile Other=\"x\"/", "Name", ""},
        {"CopyFile Name=\"&amp;\"/", "Name", "&amp;"},
        // The first occurrence counts: NewName before Name hides Name.
        {"CopyFile NewName=\"b.gif\" Name=\"a.gif\"/", "Name", "b.gif"},
        {"CopyFile Name=\"a.gif\" NewName=\"b.gif\"/", "NewName", "b.gif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(GetTemplateAttribute(c.statement, c.name), c.value);
    }
    EXPECT_TRUE(IsYes("Yes"));
    // Only the exact text "Yes" counts; other case, a trailing space, empty text, digits and
    // "true" are all no.
    for (const std::string_view no : {"yes", "YES", "Yes ", "", "1", "true"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(IsYes(no));
    }
}

struct ReadCase
{
    std::string text;
    TemplateRead result;
    // Compared with Describe's output, and only when the result is Ok.
    std::string check; // what the job must show, as "field=value"
};

// Joins the checked fields in one fixed order, so a single string comparison covers name, test
// mode, start page, every parameter line and the sizes of the three statement lists.
std::string Describe(const WebGenerationJob &job)
{
    std::string out = "name=" + job.templateName + ";test=" + (job.testMode ? "1" : "0")
        + ";start=" + job.startPage + ";params=";
    for (const std::string &line : job.parameterLines)
        out += line;
    out += ";sheets=" + std::to_string(job.styleSheets.size())
        + ";copies=" + std::to_string(job.supportFiles.size())
        + ";images=" + std::to_string(job.imageSizes.size());
    return out;
}

TEST(TemplateReader, StatementsAreClassifiedInTableOrder)
{
    // The closing quote is the 519th or the 520th character.
    const std::string long519 = "Parameter Name=\"P\" Value=\"" + std::string(492, 'v') + "\"";
    const std::string long520 = "Parameter Name=\"P\" Value=\"" + std::string(493, 'v') + "\"";
    ASSERT_EQ(long519.size(), 519u);
    // A Name on the template statement adds a TemplateName parameter line, and TestMode counts
    // only as "Yes". An XML declaration, a comment or an unknown closing tag is invalid, while
    // text between statements is ignored. The last StartPage wins, and ImageFiles counts even
    // without attributes. "<Start" is invalid, and a lone "<" at the end gives EndsAfterOpen.
    const ReadCase cases[] = {
        {"<VMKWebTemplate Name=\"T\" TestMode=\"Yes\"><StartPage "
         "Name=\"a.html\"/></VMKWebTemplate>",
         TemplateRead::Ok,
         "name=T;test=1;start=a.html;params=   <TemplateName>T</TemplateName>\n;sheets=0;copies=0;"
         "images=0"},
        {"<VMKWebTemplate Name=\"T\" TestMode=\"yes\"></VMKWebTemplate>", TemplateRead::Ok,
         "name=T;test=0;start=;params=   <TemplateName>T</TemplateName>\n;sheets=0;copies=0;"
         "images=0"},
        {"<?xml version=\"1.0\"?><VMKWebTemplate Name=\"T\">", TemplateRead::InvalidStatement, ""},
        {"<VMKWebTemplate Name=\"T\"><!-- note --></VMKWebTemplate>",
         TemplateRead::InvalidStatement, ""},
        {"<VMKWebTemplate Name=\"T\"></Stylesheet></VMKWebTemplate>",
         TemplateRead::InvalidStatement, ""},
        // Reading stops at the end of the template: nothing after it counts.
        {"<VMKWebTemplate Name=\"T\"></VMKWebTemplate><bogus>", TemplateRead::Ok,
         "name=T;test=0;start=;params=   <TemplateName>T</TemplateName>\n;sheets=0;copies=0;"
         "images=0"},
        {"text <Stylesheet Name=\"a.xsl\"/> <CopyFile Name=\"b\"/> <ImageFiles Width=\"1\"/>"
         "<ImageFiles/><StartPage Name=\"1\"/><StartPage Name=\"2\"/>",
         TemplateRead::Ok, "name=;test=0;start=2;params=;sheets=1;copies=1;images=2"},
        {"<Parameter Name=\"Cols\" Value=\"4\"/>", TemplateRead::Ok,
         "name=;test=0;start=;params=   <Cols>4</Cols>\n;sheets=0;copies=0;images=0"},
        // "Parameters" starts with "Parameter": it is one, without a name or value.
        {"<Parameters>", TemplateRead::Ok,
         "name=;test=0;start=;params=   <></>\n;sheets=0;copies=0;images=0"},
        {"<" + long519 + ">", TemplateRead::Ok,
         "name=;test=0;start=;params=   <P>" + std::string(492, 'v')
             + "</P>\n;sheets=0;copies=0;images=0"},
        // Cut at 519 characters: the value loses its closing quote.
        {"<" + long520 + ">", TemplateRead::Ok,
         "name=;test=0;start=;params=   <P></P>\n;sheets=0;copies=0;images=0"},
        {"<StartPage Name=\"a.html\"/><", TemplateRead::EndsAfterOpen, ""},
        // A statement the file ends inside is classified like any other.
        {"<StartPage Name=\"a.html\"", TemplateRead::Ok,
         "name=;test=0;start=a.html;params=;sheets=0;copies=0;images=0"},
        {"<Start", TemplateRead::InvalidStatement, ""},
        {"", TemplateRead::Ok, "name=;test=0;start=;params=;sheets=0;copies=0;images=0"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        WebGenerationJob job;
        // No Ok case shows this line, so a read must clear the parameter lines before it fills
        // them.
        job.parameterLines = {"left over from the last run\n"};
        std::string message;
        EXPECT_EQ(ReadTemplateText(c.text, "/t/My.xml", job, message), c.result);
        if (c.result == TemplateRead::Ok) {
            EXPECT_EQ(Describe(job), c.check);
        }
        if (c.result == TemplateRead::InvalidStatement) {
            // The message names the file as it was passed and ends with the support address; every
            // other result leaves the message empty.
            EXPECT_TRUE(message.starts_with("In /t/My.xml, the following statement is not a valid "
                                            "template statememt.\n"))
                << message;
            EXPECT_TRUE(message.ends_with("\n\nCorrect problem or submit problem to "
                                          + std::string(kSupportAddress)));
        } else {
            EXPECT_EQ(message, "");
        }
    }
}

TEST(TemplateReader, AMissingTemplateIsNamed)
{
    test::TempDir dir;
    WebGenerationJob job;
    job.templateFile = dir / "Gone.xml";
    std::string message;
    EXPECT_EQ(ReadTemplate(job, message), TemplateRead::CannotOpen);
    // The message must contain the full path that failed to open.
    EXPECT_NE(message.find((dir / "Gone.xml").string()), std::string::npos);

    std::ofstream(dir / "Here.xml") << "<VMKWebTemplate Name=\"Here\"></VMKWebTemplate>";
    // The same job is reused, and a good file read after a failed one gives the normal result.
    job.templateFile = dir / "Here.xml";
    EXPECT_EQ(ReadTemplate(job, message), TemplateRead::Ok);
    EXPECT_EQ(job.templateName, "Here");
}

} // namespace
} // namespace vmk::publish
