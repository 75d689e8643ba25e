// The main window's actions on the entries: its list, a deletion and its undo, switching an
// entry off and on, what an entry runs, the cascade icon's repair.
#pragma once

#include <string>

// Clears the main window's list and fills it with the first-level entry names in enumeration
// order, then the second-level names; each item's value is its 1-based place within its level.
// The window remembers how many first-level names there were: each item's level.
void RefreshMenuList();

// Deletes the entry selected in the list at the selected item's own level, after asking. Its
// key tree is read first and kept for UndoDeletion; a tree too large to keep, or one that
// changed while it was read, is deleted only when the user agrees to lose it. Nothing selected:
// nothing is asked or deleted. The list is refreshed in every case.
void DeleteMenuEntry();

// Puts the most recent deletion of this run back at its level, tells how it went and refreshes
// the list. A deletion that could not be put back stays to be tried again; with none, nothing
// is done or shown.
void UndoDeletion();

// Switches the selected entry off when the list shows it on, and on when it shows it off; a
// failure is told, success only shows in the refreshed list. The item stays selected.
void ToggleSelectedEntry();

// Whether the listed item `index` is an entry that is switched off (read once per refresh).
bool ListedEntryDisabled(int index);

// What the tooltip shows over the listed item `index`: its level, its command, its icon,
// whether it is off, and the keys; empty for an item that is no listed entry.
std::string EntryTipText(int index);

// Points the cascade's Icon at the program's own executable, creating the cascade's key if
// it is missing.
void RepairCascadeIcon();
