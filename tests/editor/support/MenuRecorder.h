#pragma once
// An editor whose menus only record which one was asked for: "options",
// "pattern", "part 2", "part 2 chooser", "sample 2".

#include "editor/EditorMenus.h"

#include <functional>
#include <string>
#include <vector>

namespace editortest {

template <typename Editor>
class MenuRecorder : public Editor {
public:
    using Editor::Editor;
    void showOptionsMenu() override { calls.push_back("options"); }
    void showPatternMenu() override { calls.push_back("pattern"); }
    using EditorMenus::showPartMenu;
    void showPartMenu(int part, bool straightToChooser, std::function<void()> closed) override
    {
        calls.push_back("part " + std::to_string(part) + (straightToChooser ? " chooser" : ""));
        partMenuClosed = std::move(closed);
    }
    void chooseSample(int part) override { calls.push_back("sample " + std::to_string(part)); }
    std::vector<std::string> calls;
    // What the last part menu runs when it closes (empty when nothing).
    std::function<void()> partMenuClosed;
};

} // namespace editortest
