// Any bytes as a web template, then every statement it gave through the attribute lookup.

#include "publish/TemplateReader.h"

#include <cstddef>
#include <cstdint>

// Declared with C linkage ahead of the definition; this is the entry the libFuzzer driver calls
// with each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    vmk::publish::WebGenerationJob job;
    std::string message;
    // The result and message are not checked: reading any bytes, and each attribute lookup below,
    // only has to return.
    vmk::publish::ReadTemplateText(text, "fuzz.xml", job, message);
    for (const auto *list : {&job.styleSheets, &job.supportFiles, &job.imageSizes}) {
        for (const std::string &statement : *list) {
            for (const char *name : {"Name", "Output", "NewName", "Width", "Prefix"})
                vmk::publish::GetTemplateAttribute(statement, name);
        }
    }
    return 0;
}
