#pragma once

#include "Command.h"

namespace vmktool {

// xml FILE OUT [--web] [NAME...]
std::span<const Positional> XmlPositionals();
std::span<const Option> XmlOptions();
std::string_view XmlSummary();
int WriteCatalogueXml(const Invocation &invocation);

} // namespace vmktool
