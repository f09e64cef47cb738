#pragma once

#include "Command.h"

namespace vmktool {

// xml FILE OUT [--web] [NAME...]
std::span<const Positional> XmlPositionals();
std::span<const Option> XmlOptions();
std::string_view XmlSummary();
int WriteCatalogueXml(const Invocation &invocation);

// web FILE TEMPLATE OUTDIR [--option NAME=VALUE]... [--templates DIR] [NAME...]
std::span<const Positional> WebPositionals();
std::span<const Option> WebOptions();
std::string_view WebSummary();
int PublishWebPages(const Invocation &invocation);

} // namespace vmktool
