#pragma once
// An editor whose menus only record which one was asked for: "options",
// "pattern", "part 2", "part 2 chooser", "sample 2".

#include "editor/EditorMenus.h"

#include <string>
#include <vector>

namespace editortest {

template <typename Editor>
class MenuRecorder : public Editor {
public:
    using Editor::Editor;
    void showOptionsMenu() override { calls.push_back("options"); }
    void showPatternMenu() override { calls.push_back("pattern"); }
    void showPartMenu(int part, bool straightToChooser) override
    {
        calls.push_back("part " + std::to_string(part) + (straightToChooser ? " chooser" : ""));
    }
    void chooseSample(int part) override { calls.push_back("sample " + std::to_string(part)); }
    std::vector<std::string> calls;
};

} // namespace editortest
