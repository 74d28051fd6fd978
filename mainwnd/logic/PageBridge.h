// What the page command protocol needs of the pages: reading their fields and calling their scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/FormField.h"

namespace telvara {

// The pages whose hidden fields the protocol reads; the values are the page numbers the
// script and form bridge uses.
enum class PageSource : int {
    LoginPage = 0,
    MainPage = 2,
    InnerFrame = 3, // the document of the main page's frame "divIframe"
};

// Where a script function is called.
enum class ScriptTarget {
    MainPage,
    InnerFrame,
    LoginPage,
};

class PageBridge {
public:
    virtual ~PageBridge() = default;
    // The value of the named field and the kind of input that holds it; empty text when the page,
    // the document or the field is missing.
    virtual FormField ReadPageField(PageSource which, const std::string& name) = 0;
    // Calls the function with text arguments in order; false when it could not be called.
    virtual bool CallScript(ScriptTarget target, const std::string& function, const std::vector<std::string>& arguments) = 0;
    // The title of the main page's document; none while the main page host has no document.
    virtual std::optional<std::string> MainDocumentTitle() = 0;
};

} // namespace telvara
