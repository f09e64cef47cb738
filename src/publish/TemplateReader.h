#pragma once

// The web template language: "<" statement ">" with the statement classified by its first word
// and its attributes found by name. Templates come from a folder users add to, so nothing read
// from one is trusted beyond the statement it sits in.

#include "publish/WebJob.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vmk::publish {

// Where problems with the shipped templates are reported.
inline constexpr std::string_view kSupportAddress = "support@vellumark.org";

// Statements longer than this are cut to it.
inline constexpr std::size_t kMaxStatement = 519;

// The value of the first occurrence of name in statement: name, blanks, "=", blanks, '"', the
// value up to the next '"'. Empty when any step fails. Nothing is decoded.
std::string GetTemplateAttribute(std::string_view statement, std::string_view name);

// A flag attribute is on only when it is exactly "Yes".
bool IsYes(std::string_view value);

enum class TemplateRead {
    Ok,
    CannotOpen, // message names the file
    EndsAfterOpen, // the text ends right after a "<": no message
    InvalidStatement, // message quotes the statement
};

// Reads the statements of a template's text into the job (whose template statements are
// cleared first). templatePath is only for the message.
TemplateRead ReadTemplateText(std::string_view text, const std::filesystem::path &templatePath,
                              WebGenerationJob &job, std::string &message);
// The same for the job's template file.
TemplateRead ReadTemplate(WebGenerationJob &job, std::string &message);

} // namespace vmk::publish
