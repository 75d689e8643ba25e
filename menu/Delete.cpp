/*
 * Deletes a menu entry's key tree below its level's shell key, words a deletion that stopped, and
 * writes the cascade's icon value. DeleteEntry checks the name and settles the level (given, or
 * found by EntryLevel); DeleteAt then opens that level's shell key and deletes the subtree. With a
 * kept tree the subtree goes by its stored name, checked against the stamps read; without one, by
 * the typed name widened to UTF-16.
 */
#include "menu/Delete.h"

#include "common/Text.h"
#include "common/Texts.h"
#include "registry/RegistryValue.h"
#include "registry/TreeDeletion.h"

namespace {

constexpr int kLocalMachine = 4;

Deletion DeleteAt(const RegistryAccess& registry, Level level, const std::string& name,
                  const KeyTree* kept) {
    // No failed key and nothing partly done, so an early return reports only the open's status.
    Deletion deletion{Outcome{}, level, {}, false};
    platform::Status status = platform::kErrorSuccess;
    OwnedKey shell = registry.OpenKey(
        level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath, false, &status);
    if (!shell) {
        deletion.outcome = Outcome::FromStatus(status);
        return deletion;
    }
    TreeDeletion deleted = kept != nullptr
                               ? DeleteSubtree(shell.Get(), kept->name, StillAsRead(*kept))
                               : DeleteSubtree(shell.Get(), text::Wide(name));
    // A tree no longer as read reports Changed whatever status came with it; otherwise the status
    // decides.
    deletion.outcome =
        deleted.changed ? Outcome::Of(outcome::Kind::Changed) : Outcome::FromStatus(deleted.status);
    deletion.failedKey = KeyNamesText(deleted.failedKey);
    deletion.partly = deleted.partly;
    return deletion;
}

}  // namespace

Deletion DeleteEntry(const RegistryAccess& registry, const std::string& name,
                     std::optional<Level> level, const KeyTree* kept) {
    if (!IsEntryName(name)) {
        // The level falls back to First only to fill the result; no key is opened.
        return Deletion{
            Outcome::Of(outcome::Kind::BadName), level.value_or(Level::First), {}, false};
    }
    Level at = level ? *level : EntryLevel(registry, name);
    return DeleteAt(registry, at, name, kept);
}

std::string DeletionStopText(const std::string& name, const Deletion& deletion, bool undoable) {
    if (deletion.outcome.kind == outcome::Kind::Changed) {
        return text::Format(texts::kDeleteChangedSinceRead, {name});
    }
    const std::string reason =
        deletion.outcome.kind == outcome::Kind::AccessDenied
            ? std::string(texts::kReasonNeedsAdmin)
            : text::Format(texts::kReasonErrorCode, {std::to_string(deletion.outcome.code)});
    // With no failed key below the entry, the entry's own name stands in for it.
    const std::string key = deletion.failedKey.empty() ? name : deletion.failedKey;
    if (deletion.partly) {
        return text::Format(
            undoable ? texts::kDeleteStoppedPartwayUndo : texts::kDeleteStoppedPartway,
            {name, key, reason});
    }
    // Nothing went, but a key below the entry refused; a refusal at the entry's own key falls
    // through to the empty text.
    if (!deletion.failedKey.empty()) {
        return text::Format(texts::kDeleteKeyRefused, {name, key, reason});
    }
    return std::string();
}

Outcome WriteCascadeIcon(const std::string& iconPath) {
    platform::Status status = platform::kErrorSuccess;
    WriteRegistryValue(kLocalMachine, std::string(texts::kCascadeValuePath) + "Icon", iconPath,
                       &status);
    return Outcome::FromStatus(status);
}
