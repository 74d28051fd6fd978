// Which keys of a page dialog reach its page.
#pragma once

namespace telvara {

// Where a key press goes. Page: on to the page. Dialog: the dialog's own handling, never the
// page. Consumed: nowhere.
enum class KeyRoute { Page, Dialog, Consumed };

// The login page and tips windows give keys to their page at any time; the registration and
// start-up windows only while the page is not busy loading.
enum class BusyKeys { ToPage, ToDialog };

struct KeyPress {
    unsigned virtualKey = 0;
    bool pageBusy = false;
    // The page's focus is in an element that edits text (a text input, a textarea, editable
    // content).
    bool inEditableElement = false;
};

// F5 never reloads the page (it goes to the dialog). Backspace, Left and Right are kept from
// the page so that Backspace never navigates back, except inside an editable element, where
// they edit text. Every other key goes to the page.
KeyRoute RouteDialogKey(BusyKeys busyKeys, const KeyPress& key);

} // namespace telvara
