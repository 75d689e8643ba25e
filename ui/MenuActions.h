// The main window's actions on the entries: its list, a deletion, the cascade icon's repair.
#pragma once

// Clears the main window's list and fills it with the first-level entry names in enumeration
// order, then the second-level names; each item's value is its 1-based place within its level.
void RefreshMenuList();

// Deletes the entry selected in the list, after asking: the first level first, else the
// second. Nothing selected: nothing is asked or deleted. The list is refreshed in every case.
void DeleteMenuEntry();

// Points the cascade's Icon at the program's own executable, creating the cascade's key if
// it is missing.
void RepairCascadeIcon();
