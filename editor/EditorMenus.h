#pragma once
// The menus and the sample chooser of the plug-in editor, as the panels that
// the editor keeps reach them through the processor's active editor. The
// editor implements this; a panel looks it up with
// dynamic_cast<EditorMenus*>(processor->getActiveEditor()).

#include <functional>

class EditorMenus {
public:
    virtual ~EditorMenus() = default;

    // The main menu: files, MIDI, options, instrument sets, skins, patches.
    virtual void showOptionsMenu() = 0;
    // Pattern and part edit operations, pattern import, export, copy, paste.
    virtual void showPatternMenu() = 0;
    // The model and sample menu of part 0..10 (BD to CH); with
    // straightToChooser the sample chooser opens at once instead. Menus open
    // asynchronously: `closed` (when set) runs once the choice has taken
    // effect (after the sample chooser, when the choice opened it), or when
    // nothing was chosen. It may run after the caller is gone, so it checks
    // for that itself.
    virtual void showPartMenu(int part, bool straightToChooser, std::function<void()> closed) = 0;
    void showPartMenu(int part, bool straightToChooser) { showPartMenu(part, straightToChooser, {}); }
    // The sample chooser of part 0..10, with a preview of each selection.
    virtual void chooseSample(int part) = 0;
};
