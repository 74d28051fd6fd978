// What the page command protocol needs of the pages: reading their fields and calling their scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/FormField.h"
#include "mainwnd/logic/PageId.h"

namespace telvara {

// The protocol reads hidden fields of the login page, the main page and its inner frame, and
// calls script functions there (AppWndPageBridge calls no other page's scripts).
class PageBridge {
public:
    virtual ~PageBridge() = default;
    // The value of the named field and the kind of input that holds it; empty text when the page,
    // the document or the field is missing.
    virtual FormField ReadPageField(PageId which, const std::string& name) = 0;
    // ReadPageField for several names at once, in their order. Pages that can be read in one
    // call answer so; this default reads them one by one.
    virtual std::vector<FormField> ReadPageFields(PageId which, const std::vector<std::string>& names)
    {
        std::vector<FormField> fields;
        fields.reserve(names.size());
        for (const std::string& name : names)
            fields.push_back(ReadPageField(which, name));
        return fields;
    }
    // Calls the function with text arguments in order; false when it could not be called.
    virtual bool CallScript(PageId target, const std::string& function, const std::vector<std::string>& arguments) = 0;
    // The same call for a page whose answer nobody needs; it reaches the page before any later
    // call. Pages that can be called without waiting are; this default waits.
    virtual bool PostScript(PageId target, const std::string& function, const std::vector<std::string>& arguments)
    {
        return CallScript(target, function, arguments);
    }
    // The title of the main page's document; none while the main page host has no document.
    virtual std::optional<std::string> MainDocumentTitle() = 0;
    // Whether the page's document, as its host committed it, is on a trusted origin (the inner
    // frame's is its main page's: a frame of another origin cannot be reached through it). Only
    // such a page is read or handed the account, a packed credential or the machine's identity.
    virtual bool IsTrustedDocument(PageId page) = 0;
};

} // namespace telvara
