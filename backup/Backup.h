// Backup and restore of the background menu through the system's registry editor.
#pragma once

#include <string>

#include "common/Outcome.h"

// Backup.reg in `folder` (the program's own folder).
std::string BackupFilePath(const std::string& folder);
// The registry editor in the system's Windows folder; empty when that cannot be told. Started by
// the shipped 32-bit program on 64-bit Windows, that path leads to the 32-bit editor
// (SysWOW64), which reads and writes the registry's 32-bit view. That is sound because every
// key an export or a restore may name lies below the shell key, under HKLM\SOFTWARE\Classes,
// which both views share: a backup file naming any other key is refused before the editor runs.
// A backup that one day names a redirected key (Classes\CLSID, most of HKLM\SOFTWARE) needs
// the 64-bit editor instead.
std::string RegistryEditorPath();

// Starts `application` with `commandLine` and waits until it has ended: 1 when it started,
// else 0.
int RunAndWait(const std::string& application, const std::string& commandLine);

// Exports the menu's key with the registry editor into a private file (in a folder made as
// for ImportShellKey), then makes `file` hold what it wrote. `file` is written through its
// own name only: RefusedFile, with nothing written, when it is a reparse point (a symbolic
// link, a junction) or has more than one link (a hard link). Done when the editor wrote the
// private file in this run and `file` took it; NotStarted when the editor did not start;
// AccessDenied or Failed (with the error code, where there is one) when no file was written.
Outcome ExportShellKey(const std::string& file);

// Imports `file` with the registry editor, after checking that it names no key outside the
// menu. `file` is read once; the editor imports a copy of the bytes checked, written into a
// folder made for this run below the system's Temp folder (%SystemRoot%\Temp\Ventrix-<process
// id>-<n>) that only administrators and the system may open, and both are removed once the
// editor has ended. NotFound when the file cannot be read, RefusedFile when the check refuses
// it, AccessDenied or Failed (with the error code) when the private copy cannot be made,
// NotStarted when the editor did not start.
Outcome ImportShellKey(const std::string& file);
