/*
 * Parses a web template, a text of <...> statements, into a WebGenerationJob. ReadTemplate reads
 * the file with a 4 MiB cap and passes its text to ReadTemplateText. That walks the statements in
 * order, classifies each by its leading keyword, and either stores the raw statement for later
 * parsing or pulls attributes out with GetTemplateAttribute. Text outside statements is ignored,
 * and reading stops at the end statement or the first unknown one.
 */
#include "publish/TemplateReader.h"

#include "platform/Files.h"

#include <array>

namespace vmk::publish {
namespace {

// A template is a few hundred bytes; anything far beyond that is not one.
constexpr std::uintmax_t kMaxTemplateBytes = 4 * 1024 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

enum class Statement {
    Start,
    End,
    Parameter,
    Stylesheet,
    CopyFile,
    ImageFiles,
    StartPage,
    Invalid
};

// The first keyword the statement starts with, in this order, decides.
Statement Classify(std::string_view statement)
{
    // starts_with means "ParameterX" counts as Parameter, and a blank right after '<' makes the
    // statement Invalid.
    static constexpr std::array<std::pair<std::string_view, Statement>, 7> kKeywords = {{
        {"VMKWebTemplate", Statement::Start},
        {"/VMKWebTemplate", Statement::End},
        {"Parameter", Statement::Parameter},
        {"Stylesheet", Statement::Stylesheet},
        {"CopyFile", Statement::CopyFile},
        {"ImageFiles", Statement::ImageFiles},
        {"StartPage", Statement::StartPage},
    }};
    for (const auto &[keyword, kind] : kKeywords) {
        if (statement.starts_with(keyword))
            return kind;
    }
    return Statement::Invalid;
}

} // namespace

std::string GetTemplateAttribute(std::string_view statement, std::string_view name)
{
    // Only the first occurrence of name is tried, wherever it stands: Name = "x" yields x, but if
    // that first match is not followed by = and a quoted value the result is empty.
    std::size_t at = statement.find(name);
    if (name.empty() || at == std::string_view::npos)
        return {};
    at += name.size();
    while (at < statement.size() && IsBlank(statement[at]))
        ++at;
    if (at >= statement.size() || statement[at] != '=')
        return {};
    ++at;
    while (at < statement.size() && IsBlank(statement[at]))
        ++at;
    if (at >= statement.size() || statement[at] != '"')
        return {};
    // An unclosed quote gives an empty result.
    const std::size_t end = statement.find('"', ++at);
    if (end == std::string_view::npos)
        return {};
    return std::string(statement.substr(at, end - at));
}

bool IsYes(std::string_view value)
{
    // Case-sensitive: "yes" is not Yes.
    return value == "Yes";
}

TemplateRead ReadTemplateText(std::string_view text, const std::filesystem::path &templatePath,
                              WebGenerationJob &job, std::string &message)
{
    // Cleared first, so after a failed read the job holds only what was read before the failure.
    job.clearTemplateStatements();
    message.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos)
            return TemplateRead::Ok;
        // A '<' as the very last character is reported on its own.
        if (open + 1 == text.size())
            return TemplateRead::EndsAfterOpen;
        // Up to the next ">", at most kMaxStatement characters; what a longer one leaves is read
        // as text outside a statement.
        std::size_t end = open + 1;
        while (end < text.size() && end - open - 1 < kMaxStatement && text[end] != '>')
            ++end;
        const std::string_view statement = text.substr(open + 1, end - open - 1);
        // The '>' is skipped only when present; a statement cut off at kMaxStatement resumes at
        // its next character, so a '<' inside it starts a new statement.
        at = end < text.size() && text[end] == '>' ? end + 1 : end;

        switch (Classify(statement)) {
        case Statement::Start: {
            job.templateName = GetTemplateAttribute(statement, "Name");
            job.parameterLines.push_back("   <TemplateName>" + job.templateName
                                         + "</TemplateName>\n");
            job.testMode = IsYes(GetTemplateAttribute(statement, "TestMode"));
            break;
        }
        case Statement::End:
            return TemplateRead::Ok;
        case Statement::Parameter: {
            // Example: Name="Title" Value="Home" adds "   <Title>Home</Title>" and a newline, the
            // same form the template name gets under TemplateName.
            const std::string name = GetTemplateAttribute(statement, "Name");
            job.parameterLines.push_back("   <" + name + ">"
                                         + GetTemplateAttribute(statement, "Value") + "</" + name
                                         + ">\n");
            break;
        }
        case Statement::Stylesheet:
            // Stylesheet, CopyFile and ImageFiles statements are kept whole, attributes and all,
            // for later parsing.
            job.styleSheets.emplace_back(statement);
            break;
        case Statement::CopyFile:
            job.supportFiles.emplace_back(statement);
            break;
        case Statement::ImageFiles:
            job.imageSizes.emplace_back(statement);
            break;
        case Statement::StartPage:
            job.startPage = GetTemplateAttribute(statement, "Name");
            break;
        case Statement::Invalid:
            // The message quotes the statement text; reading stops at it.
            message = "In " + templatePath.string()
                + ", the following statement is not a valid template statememt.\n"
                + std::string(statement) + "\n\nCorrect problem or submit problem to "
                + std::string(kSupportAddress);
            return TemplateRead::InvalidStatement;
        }
    }
}

TemplateRead ReadTemplate(WebGenerationJob &job, std::string &message)
{
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(job.templateFile, kMaxTemplateBytes, bytes) != ReadFileResult::Ok) {
        // Cleared as ReadTemplateText does, so a template that cannot be opened does not leave an
        // earlier template's statements in the job.
        job.clearTemplateStatements();
        message = "The web template " + job.templateFile.string() + " cannot be opened.";
        return TemplateRead::CannotOpen;
    }
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return ReadTemplateText(text, job.templateFile, job, message);
}

} // namespace vmk::publish
