// What a screen reader sees of the client: its accessible objects on the accessibility bus of the
// test's session bus (AT-SPI through libatspi), found by role and name, their states, places and
// actions, and the focus and selection events they send.
#pragma once

#include <atspi/atspi.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace telvara::testing {

// One reference to an accessible object.
class Accessible {
public:
    Accessible() = default;
    explicit Accessible(AtspiAccessible* object) : m_object(object) {}
    ~Accessible() { Reset(); }
    Accessible(const Accessible& other) : m_object(other.m_object ? g_object_ref(other.m_object) : nullptr) {}
    Accessible& operator=(const Accessible& other)
    {
        if (this != &other) {
            Reset();
            m_object = other.m_object ? g_object_ref(other.m_object) : nullptr;
        }
        return *this;
    }
    explicit operator bool() const { return m_object != nullptr; }
    AtspiAccessible* Get() const { return m_object; }

    std::string Name() const
    {
        if (!m_object)
            return {};
        gchar* name = atspi_accessible_get_name(m_object, nullptr);
        std::string text = name ? name : "";
        g_free(name);
        return text;
    }
    AtspiRole Role() const { return m_object ? atspi_accessible_get_role(m_object, nullptr) : ATSPI_ROLE_INVALID; }
    bool Has(AtspiStateType state) const
    {
        if (!m_object)
            return false;
        AtspiStateSet* set = atspi_accessible_get_state_set(m_object);
        const bool has = set != nullptr && atspi_state_set_contains(set, state);
        if (set)
            g_object_unref(set);
        return has;
    }
    std::vector<Accessible> Children() const
    {
        std::vector<Accessible> children;
        const int count = m_object ? atspi_accessible_get_child_count(m_object, nullptr) : 0;
        for (int i = 0; i < count; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(m_object, i, nullptr))
                children.emplace_back(child);
        }
        return children;
    }
    Accessible Parent() const
    {
        return Accessible(m_object ? atspi_accessible_get_parent(m_object, nullptr) : nullptr);
    }
    // The place on the screen; none when the object has no component.
    std::optional<AtspiRect> Extents() const
    {
        AtspiComponent* component = m_object ? atspi_accessible_get_component_iface(m_object) : nullptr;
        if (!component)
            return std::nullopt;
        AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (!rect)
            return std::nullopt;
        AtspiRect copy = *rect;
        g_free(rect);
        return copy;
    }
    std::vector<std::string> ActionNames() const
    {
        std::vector<std::string> names;
        AtspiAction* action = m_object ? atspi_accessible_get_action_iface(m_object) : nullptr;
        if (!action)
            return names;
        const int count = atspi_action_get_n_actions(action, nullptr);
        for (int i = 0; i < count; ++i) {
            gchar* name = atspi_action_get_action_name(action, i, nullptr);
            names.emplace_back(name ? name : "");
            g_free(name);
        }
        g_object_unref(action);
        return names;
    }
    bool DoAction(int index = 0) const
    {
        AtspiAction* action = m_object ? atspi_accessible_get_action_iface(m_object) : nullptr;
        if (!action)
            return false;
        const bool done = atspi_action_do_action(action, index, nullptr);
        g_object_unref(action);
        return done;
    }
    int ProcessId() const
    {
        return m_object ? static_cast<int>(atspi_accessible_get_process_id(m_object, nullptr)) : 0;
    }

private:
    void Reset()
    {
        if (m_object)
            g_object_unref(m_object);
        m_object = nullptr;
    }
    AtspiAccessible* m_object = nullptr;
};

// Runs the test's main context so events arrive, until done or the time is over.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// The application of that process on the accessibility bus; empty when it is not there.
inline Accessible ApplicationOf(int pid)
{
    Accessible desktop(atspi_get_desktop(0));
    for (const Accessible& app : desktop.Children()) {
        if (app.ProcessId() == pid)
            return app;
    }
    return {};
}

// Every object under root (root included) that matches, in tree order. The page's own tree (the
// web engine's document) is not walked: it is the engine's, and large.
inline void FindAll(const Accessible& root, const std::function<bool(const Accessible&)>& match,
                    std::vector<Accessible>& found, int depth = 0)
{
    if (!root || depth > 12)
        return;
    if (match(root))
        found.push_back(root);
    const AtspiRole role = root.Role();
    if (role == ATSPI_ROLE_DOCUMENT_WEB || role == ATSPI_ROLE_DOCUMENT_FRAME || role == ATSPI_ROLE_EMBEDDED)
        return;
    for (const Accessible& child : root.Children())
        FindAll(child, match, found, depth + 1);
}

inline Accessible FindFirst(const Accessible& root, AtspiRole role, const std::string& name)
{
    std::vector<Accessible> found;
    FindAll(
        root, [&](const Accessible& a) { return a.Role() == role && a.Name() == name; }, found);
    return found.empty() ? Accessible() : found.front();
}

// One event a screen reader follows: its type, the source's name and the new value.
struct SeenEvent {
    std::string type;
    std::string source;
    int detail1 = 0;
};

// Records the events of the given types while it lives.
class EventRecorder {
public:
    explicit EventRecorder(const std::vector<std::string>& types)
        : m_listener(atspi_event_listener_new(&EventRecorder::OnEvent, this, nullptr)), m_types(types)
    {
        for (const std::string& type : m_types)
            atspi_event_listener_register(m_listener, type.c_str(), nullptr);
    }
    ~EventRecorder()
    {
        for (const std::string& type : m_types)
            atspi_event_listener_deregister(m_listener, type.c_str(), nullptr);
        g_object_unref(m_listener);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<SeenEvent>& Events() const { return m_events; }
    // Whether an event of that type came from an object of that name with that value.
    bool Seen(const std::string& type, const std::string& source, int detail1 = 1) const
    {
        for (const SeenEvent& event : m_events) {
            if (event.type == type && event.source == source && event.detail1 == detail1)
                return true;
        }
        return false;
    }
    void Clear() { m_events.clear(); }

private:
    static void OnEvent(AtspiEvent* event, void* data)
    {
        auto* self = static_cast<EventRecorder*>(data);
        Accessible source(event->source ? ATSPI_ACCESSIBLE(g_object_ref(event->source)) : nullptr);
        self->m_events.push_back(SeenEvent{event->type ? event->type : "", source.Name(), event->detail1});
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    AtspiEventListener* m_listener;
    std::vector<std::string> m_types;
    std::vector<SeenEvent> m_events;
};

} // namespace telvara::testing
