// Files offered for an entry as Explorer, a 64-bit process, sees the disk, whichever process the
// program is: the same file through the window's drop and through VentrixCmd add, with what
// was shown or said, and what was installed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "host/EntriesFixture.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "ui/NameChoiceWindow.h"

namespace fileview {

using namespace entries;

inline const std::string kWindows = "C:\\Windows";
inline const std::string kOwnCommand = "C:\\Tools\\VentrixCmd.exe";

// A program file on the disk, with the description its version resource gives.
inline void Program(const std::string& path, const std::string& description) {
    host::WriteFile(path, "MZ");
    host::AddVersionInfo(
        path, host::BuildVersionBlock({{0x0804, 0x04B0}},
                                      {{"080404b0", {{"FileDescription", description}}}}));
}

// A shortcut file whose link stores `target` as given.
inline void Shortcut(const std::string& path, const std::string& target) {
    host::WriteFile(path, "L");
    host::AddShortcut(path, target);
}

// What one front end made of one offered file.
struct Offer {
    bool nameWindowOpened = false;
    std::vector<std::string> candidates;  // of the name-choice window
    std::vector<std::string> shown;       // message boxes; for the command line its lines
    int exitCode = 0;                     // of the command line
    std::map<std::string, std::string> registryBefore;
};

class FileView : public Entries {
  protected:
    void SetUp() override {
        Entries::SetUp();
        Fresh();
    }

    // A fresh process on a machine whose Windows folder is C:\Windows.
    static void Fresh() {
        host::ResetPlatform();
        host::SetWindowsDirectory(kWindows);
    }

    // Drops `file` on the main window; when the name-choice window opens, its first name is
    // chosen and used.
    Offer Dropped(const std::string& file) {
        Offer offer;
        // Taken once the program has started, its list read.
        Run({[&offer] { offer.registryBefore = host::RegistrySnapshot(); }, Drop({file}),
             [&offer] {
                 offer.nameWindowOpened = NameWindow() != nullptr;
                 if (offer.nameWindowOpened) {
                     offer.candidates = Candidates();
                     host::SelectItem(NameWindow(), kCandidateListId, 0);
                     host::Click(NameWindow(), kButtonUseId);
                 }
             }});
        offer.shown = Messages();
        return offer;
    }

    // VentrixCmd add `file`: the name is the first the name-choice window would offer.
    static Offer Added(const std::string& file) {
        Offer offer;
        offer.registryBefore = host::RegistrySnapshot();
        std::string before = host::WrittenText(Stream::Error);
        offer.exitCode = RunCommandLine({"add", file}, kOwnCommand);
        std::string said = host::WrittenText(Stream::Error).substr(before.size());
        for (std::size_t at = 0; at < said.size();) {
            std::size_t end = said.find("\r\n", at);
            end = end == std::string::npos ? said.size() : end;
            offer.shown.push_back(Utf8ToAnsi(said.substr(at, end - at)));
            at = end + 2;
        }
        return offer;
    }

    // Every first-level entry's command, by the entry's name.
    static std::map<std::string, std::string> Commands() {
        std::map<std::string, std::string> commands;
        const std::string prefix = kShell + "\\";
        const std::string suffix = "\\command";
        for (const auto& [key, values] : host::RegistrySnapshot()) {
            if (key.size() > prefix.size() + suffix.size() && key.rfind(prefix, 0) == 0 &&
                key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
                commands[key.substr(prefix.size(), key.size() - prefix.size() - suffix.size())] =
                    Text(key, "");
            }
        }
        return commands;
    }

    // The one entry, `name` at the first level, starts `executable`.
    static void ExpectInstalled(const std::string& name, const std::string& executable) {
        EXPECT_EQ((std::map<std::string, std::string>{{name, "\"" + executable + "\""}}),
                  Commands());
        EXPECT_EQ(executable, Text(kShell + "\\" + name, "Icon"));
    }

    // Refused as any file that is not an executable: said so by the file's name, nothing
    // installed, no name offered.
    static void ExpectRefused(const Offer& offer, const std::string& shownName, bool commandLine) {
        const std::string refusal = shownName + texts::kNotAnExecutableSuffix;
        if (commandLine) {
            EXPECT_EQ(kExitUsage, offer.exitCode);
            ASSERT_FALSE(offer.shown.empty());
            EXPECT_EQ(refusal, offer.shown.front());
        } else {
            EXPECT_FALSE(offer.nameWindowOpened);
            EXPECT_EQ(std::vector<std::string>{refusal}, offer.shown);
        }
        EXPECT_EQ(offer.registryBefore, host::RegistrySnapshot());
    }
};

}  // namespace fileview
