// Script calls and field reads run as function bodies whose arguments are string values.
#include "browser/ScriptBridge.h"

#include "browser/BrowserEventSink.h"
#include "browser/logic/LocalPage.h"
#include "diag/Report.h"
#include "diag/TraceText.h"
#include "platform/webview/AddressText.h"

namespace telvara {

namespace {

// "prefix0, prefix1, ..." for count values: the generated names of a body's arguments.
std::string NumberedNames(const char* prefix, size_t count)
{
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i == 0 ? "" : ", ") + (prefix + std::to_string(i));
    return list;
}

// The body finds the document's window, then the function, and calls it with the arguments
// telvaraArg0..N. Only those generated names are part of the source; every text is a value.
std::string CallBody(size_t argumentCount)
{
    return "const w = telvaraFrame === '' ? window : window.frames[telvaraFrame];\n"
           "if (!w) return false;\n"
           "const f = w[telvaraFunction];\n"
           "if (typeof f !== 'function') return false;\n"
           "f.call(w" +
           std::string(argumentCount > 0 ? ", " : "") + NumberedNames("telvaraArg", argumentCount) +
           ");\n"
           "return true;";
}

// The fields' values in one pass over the document: for each name the first input element of
// that name (select and textarea elements are no fields), as "p" or "t" and its value, or null.
std::string ReadFieldsBody(size_t count)
{
    return "const names = [" + NumberedNames("telvaraName", count) +
           "];\n"
           "const found = names.map(() => null);\n"
           "const w = telvaraFrame === '' ? window : window.frames[telvaraFrame];\n"
           "const d = w ? w.document : null;\n"
           "if (!d) return found;\n"
           "const all = d.getElementsByTagName('*');\n"
           "for (let i = 0; i < all.length; ++i) {\n"
           "  const e = all[i];\n"
           "  if (e.localName !== 'input' || e.namespaceURI !== 'http://www.w3.org/1999/xhtml') continue;\n"
           "  for (let k = 0; k < names.length; ++k) {\n"
           "    if (found[k] === null && e.name === names[k])\n"
           "      found[k] = (e.type === 'password' ? 'p' : 't') + String(e.value);\n"
           "  }\n"
           "}\n"
           "return found;";
}

// One field's answer: the kind of input ("p" password, "t" any other) followed by the value.
FormField FieldOf(const std::string& answer)
{
    if (answer.empty())
        return {};
    return FormField{answer.substr(1), answer.front() == 'p'};
}

constexpr const char* kFrameReachableBody = "const w = window.frames[telvaraFrame];\n"
                                            "return !!(w && w.document);";

std::string FrameOf(const DocumentRef* document)
{
    return document != nullptr ? document->frameName : std::string();
}

// The values CallBody reads: the frame, the function's name and the arguments in order.
ScriptArguments CallValues(const DocumentRef* document, const std::string& function,
                           const std::vector<std::string>& arguments)
{
    ScriptArguments values{{"telvaraFrame", FrameOf(document)}, {"telvaraFunction", function}};
    for (size_t i = 0; i < arguments.size(); ++i)
        values.emplace_back("telvaraArg" + std::to_string(i), arguments[i]);
    return values;
}

// Secrets and identity go only to, and fields are only read from, a document on a trusted
// origin: the one the browser has committed, whatever is loading and whatever its title says.
// A page without a document is no refusal: there is nothing to say.
bool MayTalkTo(BrowserEventSink& sink, const char* what, const std::string& name)
{
    if (!sink.HasDocument())
        return false;
    if (sink.HasTrustedDocument())
        return true;
    const std::string shown = AddressTraceText(sink.Browser()->CommittedAddress()).Shown();
    Report(ReportLevel::Info, "did not %s %s: the page %s is not on a trusted origin\n", what, name.c_str(),
           shown.c_str());
    if (sink.Context().trace)
        sink.Context().trace(std::string("refused ") + what + " " + name + ": untrusted page " + shown);
    return false;
}

std::string Tail(const std::string& address)
{
    for (const char* folder : {"Z2Urav/html/", "Z2Urav\\html\\"}) {
        size_t at = address.find(folder);
        if (at != std::string::npos) {
            std::string tail = address.substr(at);
            for (char& c : tail)
                c = c == '\\' ? '/' : c;
            return tail;
        }
    }
    return {};
}

} // namespace

bool ShowLocalPage(const std::string& page, BrowserEventSink& sink)
{
    if (WebViewHost* browser = sink.Browser())
        browser->Navigate(LocalPageAddress(sink.Context().installFolder, page));
    return true;
}

bool ShowMainPage(BrowserContext& context, const std::string& address)
{
    BrowserEventSink* main = context.mainPageSink;
    if (main == nullptr || !main->HasDocument())
        return false;
    std::string tail = Tail(address);
    if (tail.empty())
        return false;
    if (DecodeAddress(main->Browser()->LocationUrl()).find(tail) != std::string::npos)
        return false;
    std::string target = address;
    for (char& c : target)
        c = c == '\\' ? '/' : c;
    return main->Browser()->Navigate(target);
}

bool CallScript(BrowserEventSink& sink, const std::string& function, const std::vector<std::string>& arguments,
                const DocumentRef* document)
{
    if (!MayTalkTo(sink, "call", function))
        return false;
    ScriptResult result =
        sink.Browser()->CallFunction(CallBody(arguments.size()), CallValues(document, function, arguments));
    return result.Ok() && result.value == "true";
}

FormField ReadFormField(BrowserEventSink& sink, const std::string& name, const DocumentRef* document)
{
    return ReadFormFields(sink, {name}, document).front();
}

bool PostScript(BrowserEventSink& sink, const std::string& function, const std::vector<std::string>& arguments)
{
    if (!MayTalkTo(sink, "call", function))
        return false;
    return sink.Browser()->PostFunction(CallBody(arguments.size()), CallValues(nullptr, function, arguments));
}

std::vector<FormField> ReadFormFields(BrowserEventSink& sink, const std::vector<std::string>& names,
                                      const DocumentRef* document)
{
    std::vector<FormField> fields(names.size());
    if (names.empty() || !MayTalkTo(sink, "read the fields of",
                                    document != nullptr && !document->frameName.empty() ? "frame " + document->frameName
                                                                                        : std::string("the page")))
        return fields;
    ScriptArguments values{{"telvaraFrame", FrameOf(document)}};
    for (size_t i = 0; i < names.size(); ++i)
        values.emplace_back("telvaraName" + std::to_string(i), names[i]);
    ScriptResult result = sink.Browser()->CallFunction(ReadFieldsBody(names.size()), values);
    if (!result.Ok() || result.items.size() != names.size())
        return fields;
    for (size_t i = 0; i < names.size(); ++i)
        fields[i] = FieldOf(result.items[i]);
    return fields;
}

std::optional<DocumentRef> MainPageFrameDocument(BrowserContext& context, const std::string& frameName)
{
    BrowserEventSink* main = context.mainPageSink;
    if (main == nullptr || !MayTalkTo(*main, "look for the frame", frameName))
        return std::nullopt;
    ScriptResult result = main->Browser()->CallFunction(kFrameReachableBody, {{"telvaraFrame", frameName}});
    if (!result.Ok() || result.value != "true")
        return std::nullopt;
    return DocumentRef{frameName};
}

} // namespace telvara
