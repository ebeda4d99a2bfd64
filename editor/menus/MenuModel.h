#pragma once
// A menu as plain data: what the menus of the editor offer, built from the
// processor's and engine's state and from the file lists, before anything
// is shown. The editor turns a model into a juce::PopupMenu; tests read the
// model itself.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct MenuItem {
    int id = 0;           // the result the item gives; 0 for separators and submenus
    juce::String text;    // the item's text, or the submenu's name
    bool ticked = false;
    bool enabled = true;  // a disabled item only tells something; it cannot be chosen
    bool separator = false;
    std::vector<MenuItem> submenu; // a submenu when not empty

    static MenuItem item(int id, const juce::String& text, bool ticked = false);
    static MenuItem disabledItem(int id, const juce::String& text);
    static MenuItem submenuOf(const juce::String& name, std::vector<MenuItem> items);
    bool isSubmenu() const { return !submenu.empty(); }
};

using MenuModel = std::vector<MenuItem>;

// Adds a separator unless the menu is empty or already ends with one.
void addSeparator(MenuModel& menu);

// The popup menu of a model: items enabled, ticked and nested as given.
juce::PopupMenu toPopupMenu(const MenuModel& menu);

// The item with this id, searched through submenus; null when there is none.
const MenuItem* findMenuItem(const MenuModel& menu, int id);

// The text a file list entry shows: the path's last part (after the last
// '\' or '/'), up to its last full stop when it holds one.
juce::String menuTextOfPath(const juce::String& path);
// The path's last part, extension kept.
juce::String lastPathPart(const juce::String& path);
