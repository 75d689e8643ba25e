#include "ui/BackupActions.h"

#include "backup/Backup.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "ui/Globals.h"
#include "ui/MenuActions.h"
#include "ui/UserInterface.h"

namespace {

// The export to Backup.reg beside the program. The registry editor's run is a modal wait:
// what the user does meanwhile is dropped.
Outcome Export() {
    ModalWait wait;
    return ExportShellKey(BackupFilePath(runDirectory));
}

// Why a backup failed: a Backup.reg that is a link is named as such.
void ShowBackupFailure(const Outcome& exported) {
    if (exported.kind == outcome::Kind::RefusedFile) {
        ShowError(text::Format(texts::kBackupFileLinked, {BackupFilePath(runDirectory)}));
    } else {
        ShowError(texts::kBackupFailed);
    }
}

}  // namespace

void BackupShellKey() {
    Outcome exported = Export();
    if (exported.Done()) {
        ShowInformation(texts::kBackupDone);
    } else {
        ShowBackupFailure(exported);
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
    if (!AskOkCancel(texts::kBackupBeforeClose)) {
        return;
    }
    Outcome exported = Export();
    if (!exported.Done()) {
        ShowBackupFailure(exported);
    }
}
