// A drawing widget whose drawn parts (caption buttons, tabs, menu items) are objects of their own
// for screen readers: children of the widget's accessible object with a role, a name, states, a
// place on screen and a "click" action. The parts come from an AccessiblePartSource; they become
// defunct when the source is taken away or the area goes.
#pragma once

#include <memory>
#include <string>

#include "platform/access/AccessiblePart.h"

typedef struct _GtkWidget GtkWidget;

namespace telvara {

// The role of the widget itself: a panel of buttons, or a menu of items.
enum class AreaRole { Panel, Menu };

// A new drawing area (a floating reference, as gtk_drawing_area_new gives) whose accessible
// object can hold drawn parts.
GtkWidget* NewAccessibleDrawingArea();

class AccessibleArea {
public:
    // area must come from NewAccessibleDrawingArea; the object keeps a reference to it.
    AccessibleArea(GtkWidget* area, AreaRole role, const std::string& name);
    ~AccessibleArea();
    AccessibleArea(const AccessibleArea&) = delete;
    AccessibleArea& operator=(const AccessibleArea&) = delete;

    void SetName(const std::string& name);
    // The source (not owned) that describes and presses the parts; null takes them away.
    void SetSource(AccessiblePartSource* source);
    // Reads the parts again and tells screen readers what changed (new parts, names, states,
    // the focused part). Cheap when nothing changed.
    void Changed();

    struct Model;

private:
    std::unique_ptr<Model> m_model;
};

} // namespace telvara
