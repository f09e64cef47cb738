// The catalogue document of named photos (else all, in stored order), in its export or web form,
// and the web pages of a template made from them: what the commands take. Their work is in the
// publishing module (PublishRun.cpp).

#include "PublishCommands.h"

#include "ToolModule.h"

namespace vmktool {
namespace {

constexpr Positional kXmlPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"OUT", "the XML file to write (replaced when it exists)"},
    {"NAME", "the photos to describe, in this order (default: every photo, in stored order)",
     Arity::Any}};
constexpr Option kXmlOptions[] = {
    {"--web", "",
     "the web form: the Parameters element from the catalogue's publishing options first"}};

constexpr Positional kWebPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"TEMPLATE", "the template's name: its file without \".xml\" in the template folder"},
    {"OUTDIR", "the folder the pages and pictures go to; made when missing"},
    {"NAME", "the photos to publish, in this order (default: every photo, in stored order)",
     Arity::Any}};
constexpr Option kWebOptions[] = {
    {"--option", "NAME=VALUE",
     "a publishing option for this run instead of the catalogue's (\"HTML_PrimaryTitle=Summer\", "
     "\"HTMLOutputColumns=1,257,2\", \"ResizeWebPages=1\")",
     true},
    {"--templates", "DIR", "the template folder (default: the installed \"HTML Templates\")"}};

} // namespace

std::span<const Positional> XmlPositionals()
{
    return kXmlPositionals;
}

std::span<const Option> XmlOptions()
{
    return kXmlOptions;
}

std::string_view XmlSummary()
{
    return "Write the catalogue document (ISO-8859-1, CR LF) of the named photos, or of all, as "
           "the file export describes them or, with --web, as web publishing hands them to the "
           "style sheets.";
}

// The document and the pages come from the publishing module, which loads the XSLT processor.
int WriteCatalogueXml(const Invocation &invocation)
{
    return RunInModule(kPublishModuleFileName, "xml", invocation);
}

std::span<const Positional> WebPositionals()
{
    return kWebPositionals;
}

std::span<const Option> WebOptions()
{
    return kWebOptions;
}

std::string_view WebSummary()
{
    return "Make the web pages of a template from the named photos, or from all, with the "
           "catalogue's publishing options; messages go to the error stream, and the start page's "
           "name is printed.";
}

int PublishWebPages(const Invocation &invocation)
{
    return RunInModule(kPublishModuleFileName, "web", invocation);
}

} // namespace vmktool
