/*
 * Menus are built as vectors of plain items and turned into popup menus. The three factories fill
 * in only the fields an entry needs. addSeparator keeps separators from coming first or doubling,
 * toPopupMenu and findMenuItem walk nested submenus recursively, and the two path helpers turn a
 * file path into an entry's text.
 */
#include "editor/menus/MenuModel.h"

MenuItem MenuItem::item(int id, const juce::String& text, bool ticked)
{
    MenuItem m;
    m.id = id;
    m.text = text;
    m.ticked = ticked;
    return m;
}

MenuItem MenuItem::disabledItem(int id, const juce::String& text)
{
    MenuItem m = item(id, text);
    m.enabled = false;
    return m;
}

MenuItem MenuItem::submenuOf(const juce::String& name, std::vector<MenuItem> items)
{
    MenuItem m;
    m.text = name;
    m.submenu = std::move(items);
    return m;
}

void addSeparator(MenuModel& menu)
{
    // Repeated addSeparator calls therefore leave at most one separator in a row, and never one at
    // the start of the menu.
    if (menu.empty() || menu.back().separator)
        return;
    MenuItem m;
    m.separator = true;
    menu.push_back(m);
}

juce::PopupMenu toPopupMenu(const MenuModel& menu)
{
    juce::PopupMenu popup;
    // Each submenu becomes its own popup through recursion, so nesting of any depth is kept.
    for (const MenuItem& m : menu) {
        if (m.separator)
            popup.addSeparator();
        else if (m.isSubmenu())
            popup.addSubMenu(m.text, toPopupMenu(m.submenu));
        else
            popup.addItem(m.id, m.text, m.enabled, m.ticked);
    }
    return popup;
}

const MenuItem* findMenuItem(const MenuModel& menu, int id)
{
    for (const MenuItem& m : menu) {
        if (m.isSubmenu()) {
            // Submenus are searched depth first, and a submenu's own id is never compared, so the
            // first match in menu order wins.
            if (const MenuItem* found = findMenuItem(m.submenu, id))
                return found;
        } else if (!m.separator && m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

juce::String lastPathPart(const juce::String& path)
{
    // With neither separator present, jmax gives -1 and substring(0) keeps the whole path;
    // "C:/kits\a.pcm" gives "a.pcm".
    const int separator = juce::jmax(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/'));
    return path.substring(separator + 1);
}

juce::String menuTextOfPath(const juce::String& path)
{
    const juce::String name = lastPathPart(path);
    const int dot = name.lastIndexOfChar('.');
    // Only the last full stop counts: "my.kit.pcm" gives "my.kit", and ".hidden" gives an empty
    // text.
    return dot >= 0 ? name.substring(0, dot) : name;
}
