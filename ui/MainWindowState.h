// What the main window keeps of its own, from its creation until it goes. The window holds it
// (platform::SetFormState); the handlers reach it through MainState(), and the window and its
// list through MainWindow() and EntryList(). This is all a handler sees of the main window: the
// window's own files call the handlers, never the other way round.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "menu/EntryTree.h"
#include "menu/MenuList.h"
#include "platform/Window.h"

struct MainWindowState {
    // The items of the last refresh: the first `firstLevelCount` are first-level entries, the
    // rest up to `listedCount` second-level ones; an item after them is no entry of the refresh.
    std::size_t firstLevelCount = 0;
    std::size_t listedCount = 0;
    // Whether each listed entry is switched off, read when its item is first drawn after a
    // refresh rather than for every item at the refresh: -1 until then.
    std::vector<signed char> disabled;

    // The deletions of this run that can be taken back, the most recent last: the tree as read
    // before it went, and the entry's name as listed, for the messages. A deletion that went
    // part of the way is put back into what is left of the entry without a question.
    struct Deletion {
        Level level;
        KeyTree tree;
        std::string name;
        bool partly = false;
        // The entry was replaced by an installed one of the same name: the undo takes that one
        // away before it puts this back.
        bool replaced = false;
    };
    std::vector<Deletion> deletions;
};

// The main window's state; null while there is no main window.
MainWindowState* MainState();

// The main window and its entry list; null before the window exists and after it has gone.
platform::WindowHandle MainWindow();
platform::WindowHandle EntryList();
