// The tray menu as a desktop's tray host draws it: items, labels and the layout it asks for.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/framework/MenuResources.h"

namespace telvara {

// The label a host shows for a menu text: "&" marks the mnemonic ("_" there), "&&" is a plain
// "&", a "_" of the text stays visible ("__"), and an accelerator after a tab is left out.
std::string HostMenuLabel(const std::string& text);

// The menu's items in the numbering a host uses: the root is 0, the item at position p is p + 1.
class StatusMenuLayout {
public:
    StatusMenuLayout() = default;
    StatusMenuLayout(std::vector<MenuItemData> items, std::optional<std::size_t> defaultPosition);

    // The layout under parentId as (ia{sv}av), depth -1 for all levels; none for an unknown id.
    // The returned variant is floating, for a reply tuple to take.
    std::optional<GVariant*> Layout(int parentId, int depth) const;
    // The properties of one item as a{sv} (floating); none for an unknown id.
    std::optional<GVariant*> Properties(int id) const;
    // The command a click on id stands for; none for the root, separators and unknown ids.
    std::optional<UINT> CommandFor(int id) const;
    // Every id, root first.
    std::vector<int> Ids() const;
    bool Empty() const { return m_items.empty(); }

private:
    std::vector<MenuItemData> m_items;
    std::optional<std::size_t> m_defaultPosition;
};

} // namespace telvara
