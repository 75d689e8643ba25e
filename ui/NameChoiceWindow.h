// The name-choice window: candidate names for the selected executable, the name box, the
// level, and the buttons that install the entry or close the window.
#pragma once

#include <string>

#include "platform/Window.h"

enum NameChoiceControl : int {
    kCandidateListId = 201,
    kLabelFileNameId,
    kNameBoxId,
    kRadioFirstLevelId,
    kRadioSecondLevelId,
    kButtonUseId,
    kButtonCancelId,
};

extern const platform::FormLayout kNameChoiceLayout;

// Opens the window for selectedPath, modally over the main window, and returns when it has
// been closed. However it closes, selectedPath and shortcutName are empty afterwards.
void OpenNameChoiceWindow();

// Fills the candidate list: the file description and product name of selectedPath, its file
// name without extension, shortcutName; each only when not empty, duplicates kept.
void FillNameCandidates();

// What the install reads of the open window, and how it closes it.
std::string NameBoxText();
bool FirstLevelSelected();
bool SecondLevelSelected();
void CloseNameChoiceWindow();

// The click on "使用": an empty name does nothing; a name with a backslash is refused with a
// message and the window stays open; otherwise the privilege is enabled and the entry
// installed.
void OnUseClicked();

// Writes the entry of the name box's text for selectedPath at the chosen level, reports the
// outcome, refreshes the list and closes the name-choice window.
void InstallMenuEntry();
