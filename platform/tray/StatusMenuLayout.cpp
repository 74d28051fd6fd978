// The tray menu in a tray host's numbering: labels, properties and layouts.
#include "platform/tray/StatusMenuLayout.h"

namespace telvara {
namespace {

constexpr int kRootId = 0;

} // namespace

std::string HostMenuLabel(const std::string& text)
{
    // find answers npos when there is no tab, which keeps the whole text; e.g. "&Open\tCtrl+O"
    // becomes "_Open".
    const std::string shown = text.substr(0, text.find('\t'));
    std::string label;
    label.reserve(shown.size() + 2);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        if (c == '&') {
            if (i + 1 < shown.size() && shown[i + 1] == '&') {
                label += '&';
                ++i;
            } else if (i + 1 < shown.size()) {
                label += '_';
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

StatusMenuLayout::StatusMenuLayout(std::vector<MenuItemData> items, std::optional<std::size_t> defaultPosition)
    : m_items(std::move(items)), m_defaultPosition(defaultPosition)
{
}

std::optional<GVariant*> StatusMenuLayout::Properties(int id) const
{
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // The root carries only children-display, telling the host its children form a submenu.
    if (id == kRootId) {
        g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&properties);
    }
    if (id < 1 || static_cast<std::size_t>(id) > m_items.size()) {
        // The begun builder is cleared so nothing it holds is leaked.
        g_variant_builder_clear(&properties);
        return std::nullopt;
    }
    const MenuItemData& item = m_items[static_cast<std::size_t>(id - 1)];
    // A separator carries only its type, no label.
    if (item.IsSeparator()) {
        g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&properties);
    }
    g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(HostMenuLabel(item.text).c_str()));
    if (m_defaultPosition && *m_defaultPosition == static_cast<std::size_t>(id - 1)) {
        // Hosts have no bold item; the default is marked for hosts and tests that look for it.
        g_variant_builder_add(&properties, "{sv}", "x-default", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&properties);
}

std::optional<GVariant*> StatusMenuLayout::Layout(int parentId, int depth) const
{
    // Properties rejects unknown ids, so Layout answers none for them before any builder is begun.
    std::optional<GVariant*> properties = Properties(parentId);
    if (!properties) {
        return std::nullopt;
    }
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    // Only the root has children; depth 0 stops at the root, and -1 never reaches 0 going down, so
    // every item is listed. Each child id lies in 1..size, so *child is always set.
    if (parentId == kRootId && depth != 0) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            std::optional<GVariant*> child = Layout(static_cast<int>(i + 1), depth - 1);
            g_variant_builder_add(&children, "v", *child);
        }
    }
    // The @a{sv} argument takes the floating properties and &children ends the builder; both go
    // into the new floating tuple.
    return g_variant_new("(i@a{sv}av)", parentId, *properties, &children);
}

std::optional<UINT> StatusMenuLayout::CommandFor(int id) const
{
    if (id < 1 || static_cast<std::size_t>(id) > m_items.size()) {
        return std::nullopt;
    }
    const MenuItemData& item = m_items[static_cast<std::size_t>(id - 1)];
    // An item whose command is 0 stands for no command.
    if (item.IsSeparator() || item.id == 0) {
        return std::nullopt;
    }
    return item.id;
}

std::vector<int> StatusMenuLayout::Ids() const
{
    std::vector<int> ids;
    // Counting up to size includes the root: three items give 0, 1, 2, 3.
    for (std::size_t i = 0; i <= m_items.size(); ++i) {
        ids.push_back(static_cast<int>(i));
    }
    return ids;
}

} // namespace telvara
