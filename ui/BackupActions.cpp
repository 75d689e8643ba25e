#include "ui/BackupActions.h"

#include "backup/Backup.h"
#include "common/Texts.h"
#include "ui/Globals.h"
#include "ui/MenuActions.h"
#include "ui/UserInterface.h"

namespace {

// The export to Backup.reg beside the program. The registry editor's run is a modal wait:
// what the user does meanwhile is dropped.
bool Export() {
    ModalWait wait;
    return ExportShellKey(BackupFilePath(runDirectory)).Done();
}

}  // namespace

void BackupShellKey() {
    if (Export()) {
        ShowInformation(texts::kBackupDone);
    } else {
        ShowError(texts::kBackupFailed);
    }
}

void RestoreShellKey() {
    Outcome restored;
    {
        ModalWait wait;
        restored = ImportShellKey(BackupFilePath(runDirectory));
    }
    switch (restored.kind) {
        case outcome::Kind::Done:
            ShowInformation(texts::kRestoreDone);
            RefreshMenuList();
            break;
        case outcome::Kind::NotFound:
            ShowError(texts::kRestoreNoFile);
            break;
        case outcome::Kind::RefusedFile:
            ShowError(texts::kRestoreForeignKeys);
            break;
        default:
            ShowError(texts::kRestoreFailed);
            break;
    }
}

void AskBackupBeforeClose() {
    if (AskOkCancel(texts::kBackupBeforeClose) && !Export()) {
        ShowError(texts::kBackupFailed);
    }
}
