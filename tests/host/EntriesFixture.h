// The program run over the host stand-ins, as the entry tests drive it: the user's steps, the
// windows and lists read back, the values written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Program.h"
#include "common/Texts.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"
#include "ui/MainWindow.h"
#include "ui/NameChoiceWindow.h"

namespace entries {

using namespace platform;
namespace host = platform::host;
using Step = std::function<void()>;
using Items = std::vector<std::pair<std::string, LParam>>;

// The shell key under which first-level entries are written; the entry tests read and seed it
// directly.
inline const std::string kShell = texts::kShellKeyPath;
// The cascade key under the shell key. When its default value is missing, a second-level install
// writes its MUIVerb, SubCommands and Icon values.
inline const std::string kCascade = kShell + "\\ShortCut";
inline const std::string kCascadeShell = texts::kCascadeShellKeyPath;
// Tests expect the cascade's Icon value to equal this path whenever no test has set the module
// file name.
inline const std::string kOwnPath = "C:\\Tools\\Ventrix.exe";
inline const std::string kApp = "C:\\Program Files\\App\\app.exe";

// Reads a value through the sandbox and returns its text without the trailing zero. If it cannot,
// it returns a marker in angle brackets: the value is missing, has another type, or its bytes do
// not end in zero. For example, REG_SZ bytes "abc\0" give "abc", and a stored empty string, one
// zero byte, gives "".
inline std::string Text(const std::string& keyPath, const std::string& value) {
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(keyPath, value);
    if (!raw) {
        return "<absent>";
    }
    if (raw->type != kRegSz) {
        return "<type " + std::to_string(raw->type) + ">";
    }
    // The raw bytes keep the terminator, so an empty buffer or a last byte other than zero is
    // reported instead of returned. Checking first also keeps size() - 1 from wrapping on empty
    // bytes.
    if (raw->bytes.empty() || raw->bytes.back() != '\0') {
        return "<no zero>";
    }
    return raw->bytes.substr(0, raw->bytes.size() - 1);
}

// Drives the whole program: tests queue user steps, run it, then read back the registry, message
// boxes and lists. Tests that loop over cases reset the platform themselves, so the leak checks in
// TearDown see only the state after the last run.
class Entries : public ::testing::Test {
  protected:
    void SetUp() override { host::ResetPlatform(); }
    void TearDown() override {
        EXPECT_EQ(0u, host::OpenKeyHandleCount()) << "registry keys left open";
        EXPECT_EQ(0u, host::OpenProcessHandleCount()) << "token handles left open";
        EXPECT_EQ(0u, host::OpenDropCount()) << "drops not released";
        EXPECT_EQ(0u, host::OpenShellLinkCount()) << "shell links not released";
    }

    // Runs the program with `steps` as the user's actions; the main window is closed last,
    // declining the backup question.
    void Run(std::vector<Step> steps) {
        // Appended last so it runs after every user step. It freezes the box count first, so
        // Boxes() leaves out the backup question that closing raises. It does nothing when a step
        // already closed the main window.
        steps.push_back([this] {
            shownBeforeClosing_ = host::MessageBoxes().size();
            if (IsWindow(Main())) {
                // The answer is queued before the close box is pressed, so the question asked on
                // closing finds it waiting.
                host::AnswerMessageBoxes({2});
                host::PressCloseBox(Main());
            }
        });
        host::SetUserSteps(std::move(steps));
        host::ProcessEnd end = host::RunProcess(RunProgram);
        EXPECT_EQ(0, end.exitCode);
        EXPECT_FALSE(host::ModalStarved()) << "a modal window waited for steps that never came";
    }

    // The main window is taken to be the first top-level window; this gives null once none is
    // left.
    static WindowHandle Main() {
        std::vector<WindowHandle> windows = host::TopLevelWindows();
        return windows.empty() ? nullptr : windows.front();
    }
    // The name-choice window is the last top-level window when at least two exist. With only the
    // main window open this gives null, and steps using it act on no window.
    static WindowHandle NameWindow() {
        std::vector<WindowHandle> windows = host::TopLevelWindows();
        return windows.size() < 2 ? nullptr : windows.back();
    }
    static Items Listed() { return host::ListItems(GetControl(Main(), kEntryListId)); }
    static std::vector<std::string> Candidates() {
        std::vector<std::string> texts;
        for (const auto& item : host::ListItems(GetControl(NameWindow(), kCandidateListId))) {
            texts.push_back(item.first);
        }
        return texts;
    }
    // The message boxes shown before the program was closed.
    std::vector<host::MessageBoxCall> Boxes() const {
        std::vector<host::MessageBoxCall> boxes = host::MessageBoxes();
        // Cut to the count frozen by the closing step. Before any run that count is zero, so
        // nothing is returned.
        boxes.resize(std::min(boxes.size(), shownBeforeClosing_));
        return boxes;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const host::MessageBoxCall& call : Boxes()) {
            texts.push_back(call.text);
        }
        return texts;
    }

    // Written by the closing step of each Run, so after several runs it refers to the last one.
    std::size_t shownBeforeClosing_ = 0;

    // Steps: drop these files on the main window.
    static Step Drop(std::vector<std::string> names) {
        // Posted rather than sent, so the drop reaches the program through its own message loop.
        // The names are copied into the step because it runs later. The program must release the
        // drop made here, since TearDown counts open drops.
        return [names] {
            host::PostMessage(Main(), kWmDropFiles, reinterpret_cast<WParam>(host::MakeDrop(names)),
                              0);
        };
    }
    // Steps in the name-choice window: type a name, pick a level, press "使用".
    static Step Name(const std::string& name) {
        return [name] { host::TypeText(NameWindow(), kNameBoxId, name); };
    }
    static Step SecondLevel() {
        return [] { host::Click(NameWindow(), kRadioSecondLevelId); };
    }
    static Step Use() {
        return [] { host::Click(NameWindow(), kButtonUseId); };
    }
    static Step Cancel() {
        return [] { host::Click(NameWindow(), kButtonCancelId); };
    }
    // Double-clicks the listed item of this name (or, for an empty name, with none selected).
    static Step DoubleClickItem(const std::string& name) {
        // The index stays kLbErr when the name is empty or not listed, and selecting kLbErr clears
        // the selection, so the double-click lands with nothing selected. When a name is listed
        // twice, the first match wins: for "Both" in {"Both", "ShortCut", "Solo", "Both"} that is
        // index 0.
        return [name] {
            WindowHandle list = GetControl(Main(), kEntryListId);
            Items items = Listed();
            LResult index = kLbErr;
            for (std::size_t i = 0; i < items.size() && !name.empty(); ++i) {
                if (items[i].first == name) {
                    index = static_cast<LResult>(i);
                    break;
                }
            }
            SendMessageA(list, kLbSetCurSel, static_cast<WParam>(index), 0);
            host::DoubleClick(Main(), kEntryListId);
        };
    }

    // Gives the file version data with one translation and a string table matching it. The table
    // holds the description and product name that the name-choice window offers before the file's
    // own stem.
    static void AddApp(const std::string& path, const std::string& description,
                       const std::string& product) {
        host::AddVersionInfo(
            path,
            host::BuildVersionBlock(
                {{0x0804, 0x04B0}},
                {{"080404b0", {{"FileDescription", description}, {"ProductName", product}}}}));
    }
};

}  // namespace entries
