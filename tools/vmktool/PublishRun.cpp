// The publishing module (libvmktool_publish.so): the catalogue document and the web pages of a
// template, whose XSLT processor (libxml2, libxslt) no other command loads.

#include "ToolModule.h"
#include "ToolSupport.h"
#include "catalogue/OptionKeys.h"
#include "platform/Progress.h"
#include "publish/CatalogueXml.h"
#include "publish/SupportProgram.h"
#include "publish/WebRun.h"

#include <charconv>
#include <cstring>
#include <fstream>

namespace vmktool {
namespace {

// The folder of the installed templates, beside the program's own folders.
std::filesystem::path InstalledTemplates()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "share" / "vellumark" / "HTML Templates")
        .lexically_normal();
}

bool IsPublishingOption(std::string_view name)
{
    return name.starts_with("HTML") || name == vmk::option::kResizeWebPages.name;
}

// NAME=VALUE applied to the options: text as it stands, integers, arrays as numbers separated
// by ",". False with the reason in error.
bool ApplyOption(std::string_view use, vmk::DatabaseOptions &options, std::string &error)
{
    const std::size_t equals = use.find('=');
    const std::string_view name = use.substr(0, equals);
    const vmk::OptionKey *key = vmk::FindOptionKey(name);
    if (equals == std::string_view::npos || key == nullptr || !IsPublishingOption(name)) {
        error = "not NAME=VALUE with a publishing option's name";
        return false;
    }
    std::string_view value = use.substr(equals + 1);
    vmk::DatabaseOption option;
    option.kind = key->kind;
    option.name = std::string(name);
    const auto number = [&](std::string_view text, std::int16_t &out) {
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), out);
        return !text.empty() && failed == std::errc() && end == text.data() + text.size();
    };
    switch (key->kind) {
    case vmk::OptionKind::Text:
        if (value.size() >= vmk::kOptionTextBytes) {
            error = "a text option holds at most 79 bytes";
            return false;
        }
        option.text = std::string(value);
        break;
    case vmk::OptionKind::Integer:
        if (!number(value, option.integer)) {
            error = "not a number";
            return false;
        }
        break;
    case vmk::OptionKind::Array:
        for (std::size_t i = 0; !value.empty(); ++i) {
            const std::size_t comma = value.find(',');
            if (i == vmk::kOptionArrayCount || !number(value.substr(0, comma), option.array[i])) {
                error = "not at most 24 numbers separated by \",\"";
                return false;
            }
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
        break;
    }
    options.set(std::move(option));
    return true;
}

// The photos NAME... name, or every photo; false when one is missing (the error stream says so).
template<typename Photo>
bool ChosenPhotos(const Invocation &invocation, vmk::BlockFile &file, std::size_t firstName,
                  std::vector<Photo *> &photos)
{
    if (invocation.args.size() <= firstName) {
        for (const auto &photo : file.photos())
            photos.push_back(photo.get());
        return true;
    }
    for (std::size_t i = firstName; i < invocation.args.size(); ++i) {
        Photo *photo = FindNamedPhoto(invocation, file, invocation.args[i]);
        if (photo == nullptr)
            return false;
        photos.push_back(photo);
    }
    return true;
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

int PublishWebPages(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    std::vector<vmk::DirectoryInfo *> photos;
    if (!ChosenPhotos(invocation, open.file, 3, photos))
        return kExitFailed;
    vmk::DatabaseOptions options = open.catalogue.options();
    for (const std::string &use : invocation.values("--option")) {
        std::string error;
        if (!ApplyOption(use, options, error))
            return ReportFailure(invocation, "--option " + use, error);
    }
    const std::filesystem::path templates = invocation.has("--templates")
        ? std::filesystem::path(*invocation.value("--templates"))
        : InstalledTemplates();
    const std::filesystem::path output = invocation.args[2];
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error)
        return ReportFailure(invocation, output.string(), error.message());

    vmk::publish::WebGenerationJob job =
        vmk::publish::JobFromOptions(options, invocation.args[1], templates, output);
    vmk::publish::CataloguePictures pictures(open.file, std::move(photos));
    vmk::SilentProgress progress;
    vmk::publish::SpawnedProgramStarter starter;
    const vmk::publish::WebRunSetup setup{
        open.catalogue.columns(), pictures, options, progress, open.prompt, &starter};
    if (!vmk::publish::Run(job, setup))
        return ReportFailure(invocation, "web", "the pages were not all made");
    invocation.out << job.fileNamePrefix + job.startPage << '\n';
    return kExitOk;
}

} // namespace
} // namespace vmktool

extern "C" __attribute__((visibility("default"))) vmktool::RunFunction
VmkToolModuleCommand(const char *command);

vmktool::RunFunction VmkToolModuleCommand(const char *command)
{
    if (std::strcmp(command, "xml") == 0)
        return &vmktool::WriteCatalogueXml;
    if (std::strcmp(command, "web") == 0)
        return &vmktool::PublishWebPages;
    return nullptr;
}
