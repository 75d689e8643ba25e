// The main window's backup and restore through the registry editor, and the question asked
// when it closes.
#pragma once

// The buttons "备份" and "还原".
void BackupShellKey();
void RestoreShellKey();

// Run each time the main window is asked to close; it cannot keep the window open.
void AskBackupBeforeClose();
