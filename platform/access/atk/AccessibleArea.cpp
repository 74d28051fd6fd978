// The ATK side of drawn parts: a drawing-area type whose accessible object has one AtkObject
// child per drawn part (AtkComponent for its place, AtkAction for its click), in the way the
// toolkit's own accessible objects that are not widgets work.
#include "platform/access/AccessibleArea.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <vector>

#include "diag/Report.h"
#include "platform/access/PartChanges.h"
#include "platform/framework/CallbackGuard.h"

namespace telvara {

// Shared by the AccessibleArea, its area accessible and every drawn-part child. The two ATK types
// hold raw pointers to it, and the destructor clears those pointers before the Model goes, so no
// ATK object reaches a freed Model.
struct AccessibleArea::Model {
    GtkWidget* widget = nullptr; // a reference of the model's own
    // Held with a reference of its own. It stays null when the widget was not made by
    // NewAccessibleDrawingArea, and then Changed and SetName do nothing.
    AtkObject* accessible = nullptr;
    AtkRole role = ATK_ROLE_PANEL;
    AccessiblePartSource* source = nullptr;
    // The list last taken from the source. children[i] stands for parts[i], because Build makes
    // one child per part at the same index.
    std::vector<AccessiblePart> parts;
    // Whether the area was mapped and visible when parts was stored. ComparePartLists gets it next
    // to the new value, so a map or unmap alone can raise state changes.
    bool shown = false;
    std::vector<AtkObject*> children; // references of the model's own
    // Kept so that the destructor can disconnect both handlers.
    gulong mapHandler = 0;
    gulong unmapHandler = 0;
};

} // namespace telvara

using telvara::AccessibleArea;
using Model = AccessibleArea::Model;

// ---- the drawn part: an AtkObject child of the area's accessible ----

struct TelvaraDrawnPart {
    AtkObject parent;
    // Null once the part is defunct, and PartOf then gives nothing.
    Model* model;
    // -1 until Build gives the child its place in the parts list.
    int index;
};
struct TelvaraDrawnPartClass {
    AtkObjectClass parent_class;
};

static void telvara_drawn_part_component_init(AtkComponentIface* iface);
static void telvara_drawn_part_action_init(AtkActionIface* iface);

// Registers an AtkObject subclass that also implements AtkComponent and AtkAction; the two
// interface init functions declared above fill their vtables.
G_DEFINE_TYPE_WITH_CODE(TelvaraDrawnPart, telvara_drawn_part, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, telvara_drawn_part_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, telvara_drawn_part_action_init))

#define TELVARA_DRAWN_PART(object)                                                                                     \
    (G_TYPE_CHECK_INSTANCE_CAST((object), telvara_drawn_part_get_type(), TelvaraDrawnPart))

namespace {

// The part's description while it is alive, none once it is defunct.
const telvara::AccessiblePart* PartOf(gpointer object)
{
    auto* part = TELVARA_DRAWN_PART(object);
    // A part is alive only while its model is set and its index lies inside the current list; for
    // example, index 3 with 3 parts gives null.
    if (part->model == nullptr || part->index < 0 || static_cast<std::size_t>(part->index) >= part->model->parts.size())
        return nullptr;
    return &part->model->parts[static_cast<std::size_t>(part->index)];
}

// Any role not listed here becomes ATK_ROLE_UNKNOWN.
AtkRole AtkRoleOf(telvara::AccessibleRole role)
{
    switch (role) {
    case telvara::AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case telvara::AccessibleRole::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
    case telvara::AccessibleRole::Link: return ATK_ROLE_LINK;
    case telvara::AccessibleRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case telvara::AccessibleRole::CheckMenuItem: return ATK_ROLE_CHECK_MENU_ITEM;
    case telvara::AccessibleRole::Separator: return ATK_ROLE_SEPARATOR;
    }
    return ATK_ROLE_UNKNOWN;
}

// Any state not listed here becomes ATK_STATE_INVALID.
AtkStateType AtkStateOf(telvara::PartState state)
{
    switch (state) {
    case telvara::PartState::Visible: return ATK_STATE_VISIBLE;
    case telvara::PartState::Showing: return ATK_STATE_SHOWING;
    case telvara::PartState::Sensitive: return ATK_STATE_SENSITIVE;
    case telvara::PartState::Checked: return ATK_STATE_CHECKED;
    case telvara::PartState::Pressed: return ATK_STATE_PRESSED;
    case telvara::PartState::Focused: return ATK_STATE_FOCUSED;
    case telvara::PartState::Selected: return ATK_STATE_SELECTED;
    case telvara::PartState::Default: return ATK_STATE_DEFAULT;
    }
    return ATK_STATE_INVALID;
}

bool AreaShown(GtkWidget* widget)
{
    // A null widget counts as not shown.
    return widget != nullptr && gtk_widget_get_mapped(widget) && gtk_widget_is_visible(widget);
}

} // namespace

static void telvara_drawn_part_init(TelvaraDrawnPart* part)
{
    // These defaults read as a defunct part until Build fills them in.
    part->model = nullptr;
    part->index = -1;
}

static gint telvara_drawn_part_get_index_in_parent(AtkObject* object)
{
    return PartOf(object) != nullptr ? TELVARA_DRAWN_PART(object)->index : -1;
}

// A defunct part reports only DEFUNCT. A live one reports each state that PartHas grants for the
// area's current shown-ness, ENABLED alongside SENSITIVE, and the capability states its role
// implies.
static AtkStateSet* telvara_drawn_part_ref_state_set(AtkObject* object)
{
    AtkStateSet* set = atk_state_set_new();
    const telvara::AccessiblePart* part = PartOf(object);
    if (part == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // Shown-ness is read live from the widget rather than from model.shown, so states answered
    // between a map and the next Changed already match the screen.
    const bool shown = AreaShown(TELVARA_DRAWN_PART(object)->model->widget);
    using telvara::PartState;
    for (PartState state : {PartState::Visible, PartState::Showing, PartState::Sensitive, PartState::Checked,
                            PartState::Pressed, PartState::Focused, PartState::Selected, PartState::Default}) {
        if (telvara::PartHas(*part, state, shown))
            atk_state_set_add_state(set, AtkStateOf(state));
    }
    if (telvara::PartHas(*part, PartState::Sensitive, shown))
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
    // Separators get no capability state. Toggles and check items are checkable and focusable,
    // menu items are selectable and focusable, and every other role is focusable.
    switch (part->role) {
    case telvara::AccessibleRole::Separator: break;
    case telvara::AccessibleRole::ToggleButton:
    case telvara::AccessibleRole::CheckMenuItem:
        atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        break;
    case telvara::AccessibleRole::MenuItem:
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        break;
    default: atk_state_set_add_state(set, ATK_STATE_FOCUSABLE); break;
    }
    return set;
}

static void telvara_drawn_part_class_init(TelvaraDrawnPartClass* klass)
{
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_index_in_parent = telvara_drawn_part_get_index_in_parent;
    // Name and role are set on each object by Build, so the class overrides only these two.
    atk->ref_state_set = telvara_drawn_part_ref_state_set;
}

// All zeros when the part is defunct or the widget has no GdkWindow yet. For ATK_XY_SCREEN with
// part rect left 10, window origin 100 and a windowless widget allocated at x 20, x is 100 + 20 +
// 10 = 130.
static void telvara_drawn_part_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                                           AtkCoordType coordType)
{
    *x = *y = *width = *height = 0;
    const telvara::AccessiblePart* part = PartOf(component);
    if (part == nullptr)
        return;
    GtkWidget* widget = TELVARA_DRAWN_PART(component)->model->widget;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr)
        return;
    *width = part->rect.Width();
    *height = part->rect.Height();
    // For the parent frame, the rect is returned as it stands, since its coordinates are already
    // relative to the area.
    if (coordType == ATK_XY_PARENT) {
        *x = part->rect.left;
        *y = part->rect.top;
        return;
    }
    // The widget's origin on the screen: its own window's, or its parent's and its allocation.
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // A widget without its own GdkWindow draws into its parent's window, so its allocation offset
    // is added to that window's origin.
    if (!gtk_widget_get_has_window(widget)) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        originX += allocation.x;
        originY += allocation.y;
    }
    // The window frame subtracts the toplevel's screen origin. If the toplevel has no GdkWindow,
    // the screen origin is kept.
    if (coordType == ATK_XY_WINDOW) {
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        if (GdkWindow* topWindow = top != nullptr ? gtk_widget_get_window(top) : nullptr) {
            int topX = 0;
            int topY = 0;
            gdk_window_get_origin(topWindow, &topX, &topY);
            originX -= topX;
            originY -= topY;
        }
    }
    *x = originX + part->rect.left;
    *y = originY + part->rect.top;
}

static gboolean telvara_drawn_part_grab_focus(AtkComponent*)
{
    // A drawn part cannot take keyboard focus; FALSE tells the client so.
    return FALSE;
}

static void telvara_drawn_part_component_init(AtkComponentIface* iface)
{
    iface->get_extents = telvara_drawn_part_get_extents;
    iface->grab_focus = telvara_drawn_part_grab_focus;
}

// The action runs on its own turn of the main loop: the screen reader's call is answered first,
// and a click may open a menu or a modal box that runs a loop of its own.
static gboolean telvara_drawn_part_run_action(gpointer data)
{
    // Carries the reference taken in do_action, which g_idle_add_full's destroy notify releases
    // after this one run.
    auto* part = static_cast<TelvaraDrawnPart*>(data);
    telvara::Guarded("accessible part: its action failed", [&] {
        // Checked again, because the part may have gone defunct or lost its action between the
        // request and this turn of the loop.
        if (const telvara::AccessiblePart* described = PartOf(part);
            described != nullptr && telvara::Actionable(*described)) {
            // SetSource(nullptr) may have removed the source in the meantime.
            if (part->model->source != nullptr)
                part->model->source->ActivatePart(static_cast<std::size_t>(part->index));
        }
    });
    return G_SOURCE_REMOVE;
}

static gboolean telvara_drawn_part_do_action(AtkAction* action, gint i)
{
    const telvara::AccessiblePart* part = PartOf(action);
    // Only action 0 exists. TRUE means the click was queued, not that it has run.
    if (i != 0 || part == nullptr || !telvara::Actionable(*part))
        return FALSE;
    // The added reference keeps the object alive until the idle runs, even if MakeDefunct drops
    // the model's reference first.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, telvara_drawn_part_run_action, g_object_ref(action), g_object_unref);
    return TRUE;
}

static gint telvara_drawn_part_get_n_actions(AtkAction* action)
{
    const telvara::AccessiblePart* part = PartOf(action);
    // Every live part except a separator offers the single click action.
    return part != nullptr && part->role != telvara::AccessibleRole::Separator ? 1 : 0;
}

static const gchar* telvara_drawn_part_get_action_name(AtkAction* action, gint i)
{
    return i == 0 && telvara_drawn_part_get_n_actions(action) == 1 ? "click" : nullptr;
}

static void telvara_drawn_part_action_init(AtkActionIface* iface)
{
    iface->do_action = telvara_drawn_part_do_action;
    iface->get_n_actions = telvara_drawn_part_get_n_actions;
    iface->get_name = telvara_drawn_part_get_action_name;
}

// ---- the area's accessible: the widget's own, with the parts as its children ----

struct TelvaraAreaAccessible {
    GtkWidgetAccessible parent;
    // Null before the AccessibleArea constructor ties it and again after the destructor; then the
    // accessible has no children and reports a drawing-area role.
    Model* model;
};
struct TelvaraAreaAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};

G_DEFINE_TYPE(TelvaraAreaAccessible, telvara_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

#define TELVARA_AREA_ACCESSIBLE(object)                                                                                \
    (G_TYPE_CHECK_INSTANCE_CAST((object), telvara_area_accessible_get_type(), TelvaraAreaAccessible))

static void telvara_area_accessible_init(TelvaraAreaAccessible* accessible)
{
    accessible->model = nullptr;
}

static gint telvara_area_accessible_get_n_children(AtkObject* object)
{
    Model* model = TELVARA_AREA_ACCESSIBLE(object)->model;
    return model != nullptr ? static_cast<gint>(model->children.size()) : 0;
}

static AtkObject* telvara_area_accessible_ref_child(AtkObject* object, gint i)
{
    Model* model = TELVARA_AREA_ACCESSIBLE(object)->model;
    if (model == nullptr || i < 0 || static_cast<std::size_t>(i) >= model->children.size())
        return nullptr;
    // Returns a new reference, which the caller releases; an index out of range gives null.
    return ATK_OBJECT(g_object_ref(model->children[static_cast<std::size_t>(i)]));
}

static AtkRole telvara_area_accessible_get_role(AtkObject* object)
{
    Model* model = TELVARA_AREA_ACCESSIBLE(object)->model;
    return model != nullptr ? model->role : ATK_ROLE_DRAWING_AREA;
}

static void telvara_area_accessible_class_init(TelvaraAreaAccessibleClass* klass)
{
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = telvara_area_accessible_get_n_children;
    atk->ref_child = telvara_area_accessible_ref_child;
    // Only the children and the role are overridden; everything else stays GtkWidgetAccessible's.
    atk->get_role = telvara_area_accessible_get_role;
}

// ---- the drawing area whose accessible that is ----

struct TelvaraAccessibleDrawingArea {
    GtkDrawingArea parent;
};
struct TelvaraAccessibleDrawingAreaClass {
    GtkDrawingAreaClass parent_class;
};

G_DEFINE_TYPE(TelvaraAccessibleDrawingArea, telvara_accessible_drawing_area, GTK_TYPE_DRAWING_AREA)

static void telvara_accessible_drawing_area_init(TelvaraAccessibleDrawingArea*) {}

static void telvara_accessible_drawing_area_class_init(TelvaraAccessibleDrawingAreaClass* klass)
{
    // Makes gtk_widget_get_accessible create a TelvaraAreaAccessible for this widget type, which
    // is the type the AccessibleArea constructor checks for.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), telvara_area_accessible_get_type());
}

namespace telvara {

namespace {

// Each child is cut from the model, notified as defunct, announced as removed at its old index and
// released. An action still queued keeps its own reference and finds the part defunct when it
// runs.
void MakeDefunct(Model& model)
{
    for (std::size_t i = 0; i < model.children.size(); ++i) {
        AtkObject* child = model.children[i];
        // The model pointer is cleared before the notification, so a client querying the state
        // from inside it already sees DEFUNCT.
        TELVARA_DRAWN_PART(child)->model = nullptr;
        atk_object_notify_state_change(child, ATK_STATE_DEFUNCT, TRUE);
        if (model.accessible != nullptr)
            g_signal_emit_by_name(model.accessible, "children-changed::remove", static_cast<guint>(i), child);
        g_object_unref(child);
    }
    model.children.clear();
}

// Expects children to be empty (MakeDefunct runs first) and model.accessible to be set, which
// Changed checks before calling it.
void Build(Model& model)
{
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        // The reference g_object_new returns is the one the children vector keeps and MakeDefunct
        // releases.
        auto* child = static_cast<TelvaraDrawnPart*>(g_object_new(telvara_drawn_part_get_type(), nullptr));
        child->model = &model;
        child->index = static_cast<int>(i);
        AtkObject* object = ATK_OBJECT(child);
        atk_object_set_role(object, AtkRoleOf(model.parts[i].role));
        atk_object_set_name(object, model.parts[i].name.c_str());
        atk_object_set_parent(object, model.accessible);
        model.children.push_back(object);
        // Emitted after push_back, so a client calling ref_child(i) from its handler already finds
        // the child.
        g_signal_emit_by_name(model.accessible, "children-changed::add", static_cast<guint>(i), object);
    }
}

void OnMapChange(GtkWidget*, gpointer data)
{
    // Map and unmap both re-read the parts, because shown-ness changes Showing and the other
    // states PartHas derives from it.
    Guarded("accessible area: a map change failed", [&] { static_cast<AccessibleArea*>(data)->Changed(); });
}

} // namespace

GtkWidget* NewAccessibleDrawingArea()
{
    return GTK_WIDGET(g_object_new(telvara_accessible_drawing_area_get_type(), nullptr));
}

// Keeps a widget reference and, when the widget is of the right type, ties its accessible to the
// model. Otherwise it only traces, and the object stays inert apart from its map handlers.
AccessibleArea::AccessibleArea(GtkWidget* area, AreaRole role, const std::string& name) : m_model(new Model)
{
    m_model->widget = GTK_WIDGET(g_object_ref(area));
    m_model->role = role == AreaRole::Menu ? ATK_ROLE_MENU : ATK_ROLE_PANEL;
    AtkObject* accessible = gtk_widget_get_accessible(area);
    // Any widget may be passed, so the accessible's type is checked before it is cast.
    if (accessible != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(accessible, telvara_area_accessible_get_type())) {
        m_model->accessible = ATK_OBJECT(g_object_ref(accessible));
        TELVARA_AREA_ACCESSIBLE(accessible)->model = m_model.get();
        atk_object_set_name(accessible, name.c_str());
    } else {
        Report(ReportLevel::Trace, "accessible area: the widget was not made by NewAccessibleDrawingArea\n");
    }
    // The handlers get this pointer; the destructor disconnects them before the object goes away.
    m_model->mapHandler = g_signal_connect(area, "map", G_CALLBACK(OnMapChange), this);
    m_model->unmapHandler = g_signal_connect(area, "unmap", G_CALLBACK(OnMapChange), this);
}

AccessibleArea::~AccessibleArea()
{
    // A destroyed widget has dropped its handlers already.
    for (gulong handler : {m_model->mapHandler, m_model->unmapHandler}) {
        if (g_signal_handler_is_connected(m_model->widget, handler))
            g_signal_handler_disconnect(m_model->widget, handler);
    }
    // Runs while the accessible is still held, so the remove signals are emitted on it.
    MakeDefunct(*m_model);
    if (m_model->accessible != nullptr) {
        // Other holders may keep the accessible alive, so its model pointer is cleared and it
        // falls back to no children.
        TELVARA_AREA_ACCESSIBLE(m_model->accessible)->model = nullptr;
        g_object_unref(m_model->accessible);
    }
    // Released last, after every use of the widget above.
    g_object_unref(m_model->widget);
}

void AccessibleArea::SetName(const std::string& name)
{
    if (m_model->accessible != nullptr)
        atk_object_set_name(m_model->accessible, name.c_str());
}

void AccessibleArea::SetSource(AccessiblePartSource* source)
{
    m_model->source = source;
    // Compares at once, so a new source publishes its parts; a null source gives an empty list.
    Changed();
}

// Takes a fresh list and compares it with the stored one. It then either rebuilds every child, or
// emits only the renames, state changes and a single move notice that ComparePartLists reports.
void AccessibleArea::Changed()
{
    Model& model = *m_model;
    // Without an accessible, nothing is stored or compared.
    if (model.accessible == nullptr)
        return;
    std::vector<AccessiblePart> parts =
        model.source != nullptr ? model.source->AccessibleParts() : std::vector<AccessiblePart>{};
    const bool shown = AreaShown(model.widget);
    const PartChanges changes = ComparePartLists(model.parts, model.shown, parts, shown);
    // With no change, the stored parts and shown-ness stay as they were.
    if (changes.Empty())
        return;
    if (changes.rebuilt) {
        MakeDefunct(model);
        model.parts = std::move(parts);
        model.shown = shown;
        Build(model);
        return;
    }
    // Stored before the signals go out, so handlers that query names, states or extents see the
    // new values.
    model.parts = std::move(parts);
    model.shown = shown;
    for (std::size_t index : changes.renamed)
        atk_object_set_name(model.children[index], model.parts[index].name.c_str());
    for (const PartStateChange& change : changes.states) {
        AtkObject* child = model.children[change.index];
        atk_object_notify_state_change(child, AtkStateOf(change.state), change.now ? TRUE : FALSE);
        // A part that gains focus also becomes the area's active descendant.
        if (change.state == PartState::Focused && change.now)
            g_signal_emit_by_name(model.accessible, "active-descendant-changed", child);
    }
    // One visible-data-changed covers every moved part, since extents are read live from parts.
    if (!changes.moved.empty())
        g_signal_emit_by_name(model.accessible, "visible-data-changed");
}

} // namespace telvara
