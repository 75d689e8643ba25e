#include "cli/CommandLine.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "backup/Backup.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "intake/FileNames.h"
#include "intake/Intake.h"
#include "menu/Delete.h"
#include "menu/EntryState.h"
#include "menu/EntryTree.h"
#include "menu/Install.h"
#include "menu/MenuList.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/Process.h"

namespace {

// One command as written: its verb, its arguments in order and its options by name.
struct Command {
    std::string verb;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

// What each verb takes: how many arguments at most and at least, and which options; an option
// marked true takes a value.
struct Verb {
    std::size_t fewest;
    std::size_t most;
    std::map<std::string, bool> options;
};

const std::map<std::string, Verb>& Verbs() {
    static const std::map<std::string, Verb> verbs = {
        {"list", {0, 0, {{"--json", false}}}},
        {"add", {1, 1, {{"--name", true}, {"--level", true}, {"--replace", false}}}},
        {"delete", {1, 1, {{"--level", true}, {"--save", true}}}},
        {"disable", {1, 1, {{"--level", true}}}},
        {"enable", {1, 1, {{"--level", true}}}},
        {"repair-icon", {0, 0, {}}},
        {"backup", {0, 1, {}}},
        {"restore", {0, 1, {}}},
        {"help", {0, 0, {}}},
    };
    return verbs;
}

void WriteLine(platform::Stream stream, const std::string& line) {
    platform::WriteText(stream, line + "\r\n");
}

void Say(const std::string& message) {
    WriteLine(platform::Stream::Error, message);
}

int Usage(const std::string& problem) {
    Say(problem);
    platform::WriteText(platform::Stream::Error, texts::kCliUsage);
    return kExitUsage;
}

// Splits the arguments into a command, or tells what is wrong with them.
std::optional<Command> Parse(const std::vector<std::string>& arguments, std::string& problem) {
    if (arguments.empty()) {
        problem = text::Format(texts::kCliMissingArgument, {"COMMAND"});
        return std::nullopt;
    }
    Command command;
    command.verb = arguments[0];
    auto verb = Verbs().find(command.verb);
    if (verb == Verbs().end()) {
        problem = text::Format(texts::kCliUnknownCommand, {command.verb});
        return std::nullopt;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.rfind("--", 0) == 0) {
            auto option = verb->second.options.find(argument);
            if (option == verb->second.options.end()) {
                problem = text::Format(texts::kCliUnknownOption, {argument});
                return std::nullopt;
            }
            if (option->second && i + 1 >= arguments.size()) {
                problem = text::Format(texts::kCliMissingArgument, {argument});
                return std::nullopt;
            }
            command.options[argument] = option->second ? arguments[++i] : std::string();
        } else if (command.positional.size() < verb->second.most) {
            command.positional.push_back(argument);
        } else {
            problem = text::Format(texts::kCliExtraArgument, {argument});
            return std::nullopt;
        }
    }
    if (command.positional.size() < verb->second.fewest) {
        problem =
            text::Format(texts::kCliMissingArgument, {command.verb == "add" ? "FILE" : "NAME"});
        return std::nullopt;
    }
    return command;
}

// The level an option names; nothing when none is given. A bad level is a usage problem.
bool ParseLevel(const Command& command, std::optional<Level>& level, std::string& problem) {
    auto given = command.options.find("--level");
    if (given == command.options.end()) {
        return true;
    }
    if (given->second == "1") {
        level = Level::First;
    } else if (given->second == "2") {
        level = Level::Second;
    } else {
        problem = text::Format(texts::kCliBadLevel, {given->second});
        return false;
    }
    return true;
}

// A path made absolute against the current directory, as the registry must hold it.
std::string FullPath(const std::string& path) {
    std::uint32_t size = platform::GetFullPathNameA(path.c_str(), nullptr, 0);
    if (size == 0) {
        return path;
    }
    std::vector<char> buffer(size + 1, '\0');
    std::uint32_t length = platform::GetFullPathNameA(path.c_str(), buffer.data(), size + 1);
    return length == 0 || length > size ? path : std::string(buffer.data(), length);
}

// Tells how an operation failed, and gives the exit code: rights named only for error 5.
int Failure(const Outcome& failed, const std::string& action) {
    if (failed.kind == outcome::Kind::AccessDenied) {
        Say(text::Format(texts::kCliFailedNeedsAdmin, {action}));
    } else {
        Say(text::Format(texts::kCliFailedWithCode, {action, std::to_string(failed.code)}));
    }
    return kExitFailed;
}

// A field of the listing's tab-separated lines: a tab, CR or LF inside a name or command would
// forge a column or a line, so they are written as \t, \r and \n, and a backslash as \\ so
// that every field reads back as it was. Whole characters are stepped over, so the second byte
// of a code page 936 character is never taken for a backslash.
std::string TabField(const std::string& text) {
    std::string field;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = text::CharacterWidth(text, i);
        switch (width == 1 ? text[i] : '\0') {
            case '\\':
                field += "\\\\";
                break;
            case '\t':
                field += "\\t";
                break;
            case '\r':
                field += "\\r";
                break;
            case '\n':
                field += "\\n";
                break;
            default:
                field.append(text, i, width);
        }
        i += width;
    }
    return field;
}

int List(const Command& command) {
    RegistryAccess registry;
    const bool json = command.options.count("--json") != 0;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    std::string lines;
    for (const ListedEntry& entry : ListEntriesWithDetails(registry)) {
        const EntryDetails& details = entry.details;
        const int number = static_cast<int>(entry.level);
        if (json) {
            nlohmann::ordered_json item = {
                {"level", number},
                {"name", platform::AnsiToUtf8(entry.name)},
                {"command", platform::AnsiToUtf8(details.command.value_or(""))},
                {"icon", platform::AnsiToUtf8(details.icon.value_or(""))},
                {"verb", nullptr},
                {"disabled", details.disabled},
            };
            if (details.verb) {
                item["verb"] = platform::AnsiToUtf8(*details.verb);
            }
            array.push_back(std::move(item));
        } else {
            lines += std::to_string(number) + "\t" + TabField(entry.name) + "\t" +
                     TabField(details.command.value_or("")) + "\t" +
                     TabField(details.icon.value_or("")) + "\t" +
                     (details.disabled ? "disabled" : "enabled") + "\r\n";
        }
    }
    if (json) {
        lines = platform::Utf8ToAnsi(
                    array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) +
                "\r\n";
    }
    // The listing is the data a script reads: one that was not written whole is a failure.
    return platform::WriteText(platform::Stream::Output, lines) ? kExitDone : kExitFailed;
}

int Add(const Command& command, const std::string& ownExecutable) {
    std::optional<Level> level;
    std::string problem;
    if (!ParseLevel(command, level, problem)) {
        return Usage(problem);
    }
    const std::string given = FullPath(command.positional[0]);
    if (!IsExistingFile(given)) {
        Say(text::Format(texts::kCliFileMissing, {given}));
        return kExitFailed;
    }
    // Resolved and refused as a dropped file is.
    OfferedFile file = OfferFile(given);
    if (!file.executable) {
        return Usage(GetFileName(file.path, true) + texts::kNotAnExecutableSuffix);
    }
    std::string name;
    auto chosen = command.options.find("--name");
    if (chosen != command.options.end()) {
        name = chosen->second;
    } else {
        VersionInfo info;
        std::vector<std::string> candidates = NameCandidates(file.path, file.shortcutName, info);
        if (candidates.empty()) {
            return Usage(text::Format(texts::kCliNoName, {given}));
        }
        name = candidates.front();
    }
    if (name.empty()) {
        return Usage(text::Format(texts::kCliMissingArgument, {"--name"}));
    }
    if (!IsEntryName(name)) {
        return Usage(texts::kNameHasBackslash);
    }
    const Level at = level.value_or(Level::First);
    RegistryAccess registry;
    Outcome found = FindEntry(registry, at, name);
    if (!found.Done() && found.kind != outcome::Kind::NotFound) {
        return Failure(found, text::Format(texts::kCliActionAdd, {name}));
    }
    if (found.Done()) {
        // An entry of that name is replaced only when asked for: its command and icon would
        // be lost, and the command line keeps no copy to undo with.
        if (command.options.count("--replace") == 0) {
            Say(text::Format(texts::kCliEntryExists, {name}));
            return kExitFailed;
        }
        Outcome removed = DeleteEntry(registry, name, at).outcome;
        if (!removed.Done()) {
            return Failure(removed, text::Format(texts::kCliActionAdd, {name}));
        }
    }
    EnablePrivilege();
    Outcome written = WriteEntry(name, file.path, at, ownExecutable);
    if (written.kind == outcome::Kind::Exists) {
        // Made by another process since it was looked up: left as it is.
        Say(text::Format(texts::kCliEntryExists, {name}));
        return kExitFailed;
    }
    if (!written.Done()) {
        return Failure(written, text::Format(texts::kCliActionAdd, {name}));
    }
    Say(texts::kInstallSucceeded);
    return kExitDone;
}

// The level and the entry name of a command that names one entry; the exit code of a usage
// error when they are not right. An entry is one key: a name with a backslash would reach a key
// below an entry ("NAME\command") or an entry of the other level ("ShortCut\shell\NAME").
std::optional<int> EntryArguments(const Command& command, std::optional<Level>& level) {
    std::string problem;
    if (!ParseLevel(command, level, problem)) {
        return Usage(problem);
    }
    const std::string& name = command.positional[0];
    if (name.empty()) {
        return Usage(text::Format(texts::kCliMissingArgument, {"NAME"}));
    }
    if (!IsEntryName(name)) {
        return Usage(texts::kNameHasBackslash);
    }
    return std::nullopt;
}

// Writes the entry's tree to `file` as a registry file, piece by piece, and keeps the tree read
// in `tree` for the deletion; false, with the reason said, when the tree could not be read whole
// or the file not written.
bool SaveEntry(const RegistryAccess& registry, Level level, const std::string& name,
               const std::string& file, KeyTree& tree) {
    Outcome failure;
    switch (ReadEntryTree(registry, level, name, tree, TreeLimits(), &failure)) {
        case TreeRead::Read:
            break;
        case TreeRead::TooLarge:
            Say(text::Format(texts::kCliTooLargeToSave, {name}));
            return false;
        case TreeRead::Changed:
            Say(text::Format(texts::kCliChangedWhileSaving, {name}));
            return false;
        case TreeRead::Failed:
            if (failure.kind == outcome::Kind::NotFound) {
                Say(text::Format(texts::kCliNoSuchEntry, {name}));
            } else {
                Failure(failure, text::Format(texts::kCliActionSave, {name}));
            }
            return false;
    }
    std::string parent = level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath;
    platform::ProcessHandle out = platform::CreateFileForWriting(file.c_str());
    bool written =
        out != nullptr && WriteRegistryFile(parent, tree, [out](const std::string& piece) {
            return platform::WriteFileBytes(out, piece.data(), piece.size());
        });
    if (out != nullptr) {
        written = platform::CloseHandle(out) && written;
    }
    if (!written) {
        Say(text::Format(texts::kCliNotSaved, {file}));
        return false;
    }
    return true;
}

int Delete(const Command& command) {
    std::optional<Level> level;
    if (std::optional<int> usage = EntryArguments(command, level)) {
        return *usage;
    }
    const std::string& name = command.positional[0];
    RegistryAccess registry;
    auto save = command.options.find("--save");
    std::optional<KeyTree> saved;
    if (save != command.options.end()) {
        // Saved first, and deleted only when the file holds the whole entry; then exactly what
        // was saved is deleted, or nothing.
        level = level.value_or(EntryLevel(registry, name));
        saved.emplace();
        if (!SaveEntry(registry, *level, name, FullPath(save->second), *saved)) {
            return kExitFailed;
        }
    }
    Deletion deletion = DeleteEntry(registry, name, level, saved ? &*saved : nullptr);
    if (deletion.outcome.kind == outcome::Kind::NotFound && deletion.failedKey.empty() &&
        !deletion.partly) {
        Say(text::Format(texts::kCliNoSuchEntry, {name}));
        return kExitFailed;
    }
    if (!deletion.outcome.Done()) {
        std::string stopped = DeletionStopText(name, deletion, false);
        if (!stopped.empty()) {
            Say(stopped);
            return kExitFailed;
        }
        return Failure(deletion.outcome, text::Format(texts::kCliActionDelete, {name}));
    }
    Say(texts::kDeletedPrefix + name + texts::kDeletedSuffix);
    return kExitDone;
}

int Switch(const Command& command, bool disable) {
    std::optional<Level> level;
    if (std::optional<int> usage = EntryArguments(command, level)) {
        return *usage;
    }
    const std::string& name = command.positional[0];
    RegistryAccess registry;
    Outcome switched =
        SetEntryDisabled(registry, level.value_or(EntryLevel(registry, name)), name, disable);
    if (switched.kind == outcome::Kind::NotFound) {
        Say(text::Format(texts::kCliNoSuchEntry, {name}));
        return kExitFailed;
    }
    if (!switched.Done()) {
        return Failure(
            switched,
            text::Format(disable ? texts::kCliActionDisable : texts::kCliActionEnable, {name}));
    }
    Say(text::Format(disable ? texts::kCliDisabled : texts::kCliEnabled, {name}));
    return kExitDone;
}

int RepairIcon(const std::string& ownExecutable) {
    Outcome written = WriteCascadeIcon(ownExecutable);
    if (!written.Done()) {
        return Failure(written, texts::kCliActionRepair);
    }
    Say(texts::kRepairDone);
    return kExitDone;
}

// The file a backup or restore names, or Backup.reg beside the program.
std::string BackupFile(const Command& command, const std::string& ownExecutable) {
    if (!command.positional.empty()) {
        return FullPath(command.positional[0]);
    }
    std::size_t last = text::LastBackslash(ownExecutable);
    return BackupFilePath(last == std::string::npos ? "." : ownExecutable.substr(0, last));
}

int Backup(const Command& command, const std::string& ownExecutable) {
    const std::string file = BackupFile(command, ownExecutable);
    Outcome exported = ExportShellKey(file);
    if (exported.kind == outcome::Kind::NotStarted) {
        Say(text::Format(texts::kCliEditorNotStarted, {RegistryEditorPath()}));
        return kExitFailed;
    }
    if (exported.kind == outcome::Kind::RefusedFile) {
        Say(text::Format(texts::kBackupFileLinked, {file}));
        return kExitFailed;
    }
    if (!exported.Done()) {
        Say(texts::kBackupFailed);
        return kExitFailed;
    }
    Say(texts::kBackupDone);
    return kExitDone;
}

int Restore(const Command& command, const std::string& ownExecutable) {
    const std::string file = BackupFile(command, ownExecutable);
    Outcome imported = ImportShellKey(file);
    switch (imported.kind) {
        case outcome::Kind::Done:
            Say(texts::kRestoreDone);
            return kExitDone;
        case outcome::Kind::NotFound:
            Say(text::Format(texts::kCliFileMissing, {file}));
            return kExitFailed;
        case outcome::Kind::RefusedFile:
            Say(texts::kRestoreForeignKeys);
            return kExitFailed;
        case outcome::Kind::NotStarted:
            Say(text::Format(texts::kCliEditorNotStarted, {RegistryEditorPath()}));
            return kExitFailed;
        default:
            // The private copy for the editor could not be made.
            return Failure(imported, texts::kCliActionRestore);
    }
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& ownExecutable) {
    std::string problem;
    std::optional<Command> command = Parse(arguments, problem);
    if (!command) {
        return Usage(problem);
    }
    if (command->verb == "list") {
        return List(*command);
    }
    if (command->verb == "add") {
        return Add(*command, ownExecutable);
    }
    if (command->verb == "delete") {
        return Delete(*command);
    }
    if (command->verb == "disable" || command->verb == "enable") {
        return Switch(*command, command->verb == "disable");
    }
    if (command->verb == "repair-icon") {
        return RepairIcon(ownExecutable);
    }
    if (command->verb == "backup") {
        return Backup(*command, ownExecutable);
    }
    if (command->verb == "restore") {
        return Restore(*command, ownExecutable);
    }
    platform::WriteText(platform::Stream::Output, texts::kCliUsage);
    return kExitDone;
}

int RunProcessCommandLine(const std::string& ownExecutable) {
    std::vector<platform::CommandLineArgument> given = platform::GetCommandLineArguments();
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < given.size(); ++i) {
        if (!given[i].exact) {
            return Usage(text::Format(texts::kCliArgumentNotExact, {given[i].text}));
        }
        arguments.push_back(given[i].text);
    }
    return RunCommandLine(arguments, ownExecutable);
}
