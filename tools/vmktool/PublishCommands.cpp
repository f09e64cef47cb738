// The catalogue document of named photos (else all, in stored order), in its export or web form.

#include "PublishCommands.h"

#include "ToolSupport.h"
#include "publish/CatalogueXml.h"

#include <fstream>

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

// The photos NAME... name, or every photo; false when one is missing (the error stream says so).
bool ChosenPhotos(const Invocation &invocation, vmk::BlockFile &file, std::size_t firstName,
                  std::vector<const vmk::DirectoryInfo *> &photos)
{
    if (invocation.args.size() <= firstName) {
        for (const auto &photo : file.photos())
            photos.push_back(photo.get());
        return true;
    }
    for (std::size_t i = firstName; i < invocation.args.size(); ++i) {
        const vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, file, invocation.args[i]);
        if (photo == nullptr)
            return false;
        photos.push_back(photo);
    }
    return true;
}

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

int WriteCatalogueXml(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    std::vector<const vmk::DirectoryInfo *> photos;
    if (!ChosenPhotos(invocation, open.file, 2, photos))
        return kExitFailed;

    const std::string &out = invocation.args[1];
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file)
        return ReportFailure(invocation, out, "cannot be created");
    vmk::publish::XmlWriter writer(file);
    const auto &columns = open.catalogue.columns();
    bool written = false;
    if (invocation.has("--web")) {
        const vmk::publish::WebGenerationJob job =
            vmk::publish::JobFromOptions(open.catalogue.options(), {}, {}, {});
        written = vmk::publish::WriteWebDocument(job, columns, photos, writer);
    } else {
        written = vmk::publish::WriteExportDocument(columns, photos, writer);
    }
    file.close();
    if (!written || !file)
        return ReportFailure(invocation, out, "Error writing XML file to disk");
    return kExitOk;
}

} // namespace vmktool
