/*
 * Runs one XSL transform from file to file through libxslt, keeping every document read inside the
 * transformer's folders and turning all diagnostics into one error text. SetUpLibraries registers
 * a process-wide document loader and debugger hooks once; they are plain functions, so Transform's
 * ErrorCapture puts the running transformer and its message buffer in thread-local pointers, which
 * CheckRead, LoadDocument, OnInstruction and the collectors read. Transform parses both files with
 * ParseFile, compiles the style sheet, builds a context with restrictive security preferences,
 * applies it, then picks the output encoding and saves. ErrorCapture must outlive every libxslt
 * call of the transform, because the hooks see nothing once it is gone.
 */
#include "publish/XsltTransformer.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace vmk::publish {
namespace {

// Blanks are kept (no XML_PARSE_NOBLANKS); no entity substitution, DTD loading or network.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

// Namespace under which node-set is registered, so style sheets calling msxsl:node-set get the
// same function as exsl:node-set.
constexpr std::string_view kMsxslNamespace = "urn:schemas-microsoft-com:xslt";

// The transformer whose transform runs on this thread, for the libxslt hooks, and the error
// text being collected.
thread_local XsltTransformer *t_current = nullptr;
// Both pointers are null outside Transform; the collectors and hooks then do nothing, or refuse
// reads.
thread_local std::string *t_messages = nullptr;

const xmlChar *Xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// Trailing newlines and spaces are stripped and empty messages skipped; entries are separated by
// one LF, e.g. "bad name\n" then "x" gives "bad name\nx".
void AppendMessage(std::string text)
{
    if (t_messages == nullptr)
        return;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return;
    if (!t_messages->empty())
        *t_messages += '\n';
    *t_messages += text;
}

// Structured errors carry a whole message each, so they go through AppendMessage.
void CollectStructured(void *, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        AppendMessage(error->message);
}

// libxslt's errors and xsl:message arrive in pieces; they are joined into lines.
void CollectGeneric(void *, const char *format, ...)
{
    // Pieces are appended as they come, with no separator, so a message split over several calls
    // becomes one line; a formatted piece longer than 1023 bytes is cut there.
    if (t_messages == nullptr)
        return;
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    *t_messages += buffer;
}

// The collected text without libxslt's bare "error" context lines and trailing blanks.
std::string TrimmedMessages(const std::string &text)
{
    // Splits on LF and drops empty, "error" and "warning" lines, e.g. "error\nfoo.xsl:3: bad\n"
    // gives "foo.xsl:3: bad".
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line != "error" && line != "warning") {
            if (!out.empty())
                out += '\n';
            out += line;
        }
        // When no LF remains, end equals the size and start passes it, ending the loop.
        start = end + 1;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The path of a file URI (or of an absolute path); empty for anything else.
std::filesystem::path PathOfUri(const xmlChar *uri)
{
    if (uri == nullptr)
        return {};
    // A URI that libxml2 cannot parse counts as not local.
    xmlURIPtr parsed = xmlParseURI(reinterpret_cast<const char *>(uri));
    if (parsed == nullptr)
        return {};
    std::filesystem::path path;
    const bool local = parsed->scheme == nullptr || std::string_view(parsed->scheme) == "file";
    const bool noHost = parsed->server == nullptr || *parsed->server == '\0'
        || std::string_view(parsed->server) == "localhost";
    if (local && noHost && parsed->path != nullptr && parsed->path[0] == '/')
        path = parsed->path;
    xmlFreeURI(parsed);
    return path;
}

// Security callback for reads done through the context: 1 allows, 0 forbids, and any read outside
// a transform or outside the readable folders is forbidden.
int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *value)
{
    const std::filesystem::path path = PathOfUri(Xml(value));
    return t_current != nullptr && !path.empty() && t_current->mayRead(path) ? 1 : 0;
}

// Parses a file as the transformer parses everything; dict is the caller's dictionary.
xmlDocPtr ParseFile(const std::filesystem::path &path, xmlDictPtr dict, xmlErrorPtr lastError)
{
    // Giving the parser the caller's dictionary lets the parsed document share strings with the
    // style sheet; the parser's own dictionary is freed first, and the extra reference balances
    // the one xmlFreeParserCtxt drops.
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr)
        return nullptr;
    if (dict != nullptr) {
        if (parser->dict != nullptr)
            xmlDictFree(parser->dict);
        parser->dict = dict;
        xmlDictReference(dict);
    }
    xmlDocPtr doc = xmlCtxtReadFile(parser, path.c_str(), nullptr, kParseOptions);
    // The last error lives in the parser context, so it is copied before the context is freed.
    if (doc == nullptr && lastError != nullptr) {
        xmlResetError(lastError);
        xmlCopyError(xmlCtxtGetLastError(parser), lastError);
    }
    xmlFreeParserCtxt(parser);
    if (doc != nullptr) {
        // Relative references (xsl:import, document()) resolve against a proper URI, whatever
        // characters the folder's name holds.
        xmlFree(const_cast<xmlChar *>(doc->URL));
        doc->URL = xmlStrdup(Xml(FileUri(path).c_str()));
    }
    return doc;
}

// xsl:import, xsl:include and document(): only files inside the readable folders.
xmlDocPtr LoadDocument(const xmlChar *uri, xmlDictPtr dict, int, void *, xsltLoadType)
{
    // Installed as libxslt's loader for every import, include and document() call; a refusal is
    // reported through the collected messages and yields no document.
    const std::filesystem::path path = PathOfUri(uri);
    if (t_current == nullptr || path.empty() || !t_current->mayRead(path)) {
        AppendMessage(std::string(reinterpret_cast<const char *>(uri))
                      + " lies outside the template and output folders and is not read.");
        return nullptr;
    }
    return ParseFile(path, dict, nullptr);
}

// Called before each instruction while debugStatus is set; a stopped state makes libxslt end the
// transform.
void OnInstruction(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr context)
{
    if (t_current != nullptr && t_current->pollCancel())
        context->state = XSLT_STATE_STOPPED; // what xsl:message terminate="yes" does
}

// libxslt takes all three debugger hooks together; this one and the next do nothing.
int OnTemplateCall(xsltTemplatePtr, xmlNodePtr)
{
    return 0; // nothing to drop afterwards
}

void OnTemplateReturn()
{ }

// Registration is process-wide, so it runs once, however many transformers are made.
void SetUpLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        xsltRegisterExtModuleFunction(Xml("node-set"), Xml(kMsxslNamespace.data()),
                                      xsltFunctionNodeSet);
        xsltSetLoaderFunc(LoadDocument);
        // The debugger hooks are the one place libxslt calls out during a transform; they are
        // how a Cancel reaches a style sheet that loops.
        static void *hooks[] = {reinterpret_cast<void *>(OnInstruction),
                                reinterpret_cast<void *>(OnTemplateCall),
                                reinterpret_cast<void *>(OnTemplateReturn)};
        // The count must match the three entries of hooks.
        xsltSetDebuggerCallbacks(3, hooks);
    });
}

// UTF-8 names pass at once; any other encoding is tried on a sample of ASCII markup, and it passes
// only if the bytes come out unchanged, so ISO-8859-1 passes and UTF-16 does not.
bool IsAsciiCompatible(const xmlChar *encoding)
{
    const std::string name = reinterpret_cast<const char *>(encoding);
    if (xmlStrcasecmp(encoding, Xml("UTF-8")) == 0 || xmlStrcasecmp(encoding, Xml("UTF8")) == 0)
        return true;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.c_str());
    if (handler == nullptr)
        return false;
    constexpr std::string_view kSample = "<a b=\"c\">x;&#10;</a>\n";
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    xmlBufferAdd(in, Xml(kSample.data()), static_cast<int>(kSample.size()));
    // A negative result means conversion failed, which also counts as incompatible.
    const int written = xmlCharEncOutFunc(handler, out, in);
    const bool same = written >= 0
        && std::string_view(reinterpret_cast<const char *>(xmlBufferContent(out)),
                            static_cast<std::size_t>(xmlBufferLength(out)))
            == kSample;
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return same;
}

// The output encoding: the style sheet's when the page can be read as ASCII, else UTF-8.
void ChooseOutputEncoding(xsltStylesheetPtr style)
{
    const xmlChar *encoding = nullptr;
    // The encoding may come from an xsl:output in an imported sheet, so the import chain is
    // searched; with none the library default stays.
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    if (encoding == nullptr || IsAsciiCompatible(encoding))
        return;
    // Only the top sheet is changed, which is what saving uses.
    xmlFree(style->encoding);
    style->encoding = xmlStrdup(Xml("UTF-8"));
}

// Routes every libxml2 and libxslt error of this thread into one text while it lives.
class ErrorCapture
{
public:
    // The previous handlers are saved so the destructor can put them back; copying is forbidden so
    // they are restored exactly once.
    ErrorCapture(XsltTransformer &transformer, std::string &messages)
        : m_structured(xmlStructuredError)
        , m_structuredContext(xmlStructuredErrorContext)
        , m_generic(xsltGenericError)
        , m_genericContext(xsltGenericErrorContext)
    {
        t_current = &transformer;
        t_messages = &messages;
        xmlSetStructuredErrorFunc(nullptr, CollectStructured);
        xsltSetGenericErrorFunc(nullptr, CollectGeneric);
    }
    ~ErrorCapture()
    {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xsltSetGenericErrorFunc(m_genericContext, m_generic);
        t_current = nullptr;
        t_messages = nullptr;
    }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

private:
    xmlStructuredErrorFunc m_structured;
    void *m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void *m_genericContext;
};

// Deleters let unique_ptr free libxml2 and libxslt objects on every return path.
struct DocDeleter
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StyleDeleter
{
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct ContextDeleter
{
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct PrefsDeleter
{
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};

std::string Quoted(const std::filesystem::path &path)
{
    return "'" + path.string() + "'";
}

} // namespace

std::string FileUri(const std::filesystem::path &path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' || c == '.'
            || c == '~') {
            uri += c;
        } else {
            uri += '%';
            // High nibble first, so a space (0x20) becomes "%20".
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

XsltTransformer::XsltTransformer(std::vector<std::filesystem::path> readable,
                                 std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled))
{
    for (const std::filesystem::path &folder : readable) {
        std::error_code error;
        // Folders are resolved once so that mayRead compares like with like after symbolic links
        // are followed.
        m_readable.push_back(std::filesystem::weakly_canonical(folder, error));
    }
    SetUpLibraries();
}

bool XsltTransformer::mayRead(const std::filesystem::path &path) const
{
    std::error_code error;
    // The file is resolved too, so a link inside a folder is judged by where it leads.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    for (const std::filesystem::path &folder : m_readable) {
        const std::filesystem::path relative = real.lexically_relative(folder);
        // Folder /t with file /t/x/a.xsl gives "x/a.xsl" and passes; /u/a.xsl gives "../u/a.xsl"
        // and fails; the folder itself gives "." and passes.
        if (!relative.empty() && *relative.begin() != ".." && !relative.is_absolute())
            return true;
    }
    return false;
}

bool XsltTransformer::pollCancel()
{
    // Instructions are many and fast: the clock is read every 256th, Cancel asked every 50 ms.
    if (m_cancelledNow)
        return true;
    // Only every 256th call reads the clock, and cancelled() is asked at most once per 50 ms;
    // m_lastAsked starts at the clock's epoch, so the first check asks.
    if (++m_polls % 256 != 0)
        return false;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (now - m_lastAsked < std::chrono::milliseconds(50))
        return false;
    m_lastAsked = now;
    // Once true, the answer sticks until the next Transform resets it.
    m_cancelledNow = m_cancelled && m_cancelled();
    return m_cancelledNow;
}

int XsltTransformer::fail(std::string text)
{
    // Keeps the text for error() and gives Transform its failure code.
    m_error = std::move(text);
    return -1;
}

int XsltTransformer::Transform(const std::filesystem::path &xml,
                               const std::filesystem::path &styleSheet,
                               const std::filesystem::path &output)
{
    // State of a previous transform is cleared before anything can fail.
    m_error.clear();
    m_cancelledNow = false;
    m_polls = 0;
    std::string messages;
    const ErrorCapture capture(*this, messages);
    // Collected libxslt text comes first and the closing sentence last; with nothing collected the
    // text reads "Unspecified error".
    const auto described = [&](const std::string &sentence) {
        const std::string text = TrimmedMessages(messages);
        return (text.empty() ? std::string("Unspecified error") : text) + "\n" + sentence;
    };

    // Both documents are parsed alike; a parse failure names the place.
    const auto load = [&](const std::filesystem::path &path, std::string &failure) {
        // The copied error owns strings, which xmlResetError frees on both paths.
        xmlError parseError{};
        xmlDocPtr doc = ParseFile(path, nullptr, &parseError);
        if (doc == nullptr) {
            const std::string reason =
                TrimmedMessages(parseError.message != nullptr ? parseError.message : "");
            // A line number means the parser found a place; libxml2 keeps the column in int2.
            if (parseError.line != 0) {
                failure = "Parse Error Occurred:  \nURL:    " + path.string()
                    + "\nLine:   " + std::to_string(parseError.line)
                    + "\nColumn: " + std::to_string(parseError.int2) + "\n" + reason
                    + "\nError occurred while parsing document.";
            } else if (parseError.domain == XML_FROM_IO || !std::filesystem::exists(path)) {
                failure = "The system cannot locate the object specified.\nError occurred while "
                          "loading document "
                    + Quoted(path) + ".";
            } else {
                failure = reason + "\nError occurred while loading document " + Quoted(path) + ".";
            }
        }
        xmlResetError(&parseError);
        return doc;
    };

    std::string failure;
    const std::unique_ptr<xmlDoc, DocDeleter> doc(load(xml, failure));
    if (!doc)
        return fail(failure);
    // Until compilation succeeds the style sheet document is owned here; afterwards the compiled
    // sheet owns and frees it.
    xmlDocPtr styleDoc = load(styleSheet, failure);
    if (styleDoc == nullptr)
        return fail(failure);
    // Parse messages are cleared so a compile failure reports only compile messages.
    messages.clear();
    std::unique_ptr<xsltStylesheet, StyleDeleter> style(xsltParseStylesheetDoc(styleDoc));
    if (!style || style->errors != 0) {
        // A sheet that compiled with errors still owns its document, so only a null result needs
        // the document freed here.
        if (!style)
            xmlFreeDoc(styleDoc);
        return fail(
            described("Error occurred while compiling stylesheet " + Quoted(styleSheet) + "."));
    }

    const std::unique_ptr<xsltTransformContext, ContextDeleter> context(
        xsltNewTransformContext(style.get(), doc.get()));
    const std::unique_ptr<xsltSecurityPrefs, PrefsDeleter> prefs(xsltNewSecurityPrefs());
    if (!context || !prefs)
        return fail(
            described("Error occurred while executing stylesheet " + Quoted(styleSheet) + "."));
    // Writes and network access are forbidden outright; file reads go through CheckRead.
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_FILE, CheckRead);
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    // Run-time errors and xsl:message output of this context go to the same collected text.
    xsltSetTransformErrorFunc(context.get(), nullptr, CollectGeneric);

    // This transform only calls the hooks through which Cancel is seen.
    context->debugStatus = XSLT_DEBUG_RUN;
    const std::unique_ptr<xmlDoc, DocDeleter> result(
        xsltApplyStylesheetUser(style.get(), doc.get(), nullptr, nullptr, nullptr, context.get()));
    // Checked before the state, because a cancelled run also ends in the stopped state and would
    // otherwise get the generic message.
    if (m_cancelledNow)
        return fail("The transformation was cancelled.\nError occurred while executing "
                    "stylesheet "
                    + Quoted(styleSheet) + ".");
    if (!result || context->state != XSLT_STATE_OK)
        return fail(
            described("Error occurred while executing stylesheet " + Quoted(styleSheet) + "."));

    // The encoding is fixed after the transform and before saving; clearing messages keeps earlier
    // warnings out of a save failure.
    ChooseOutputEncoding(style.get());
    messages.clear();
    if (xsltSaveResultToFilename(output.c_str(), result.get(), style.get(), 0) < 0)
        return fail(described("Error occurred while creating file " + Quoted(output) + "."));
    return 0;
}

} // namespace vmk::publish
