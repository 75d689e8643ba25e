// The host stand-in of the console: the arguments a test gives, and what the program writes to
// its two streams, kept as the bytes a file would receive (UTF-8) or, for a console, as the
// UTF-16 text shown there (kept in UTF-8 too).
#include "platform/Console.h"

#include <map>

#include "platform/host/CodePage.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/Resets.h"

namespace platform {
namespace host {
namespace {

struct ConsoleState {
    std::vector<std::string> arguments = {"VentrixCmd.exe"};
    std::map<Stream, bool> console = {{Stream::Output, false}, {Stream::Error, false}};
    std::map<Stream, std::string> written;
    std::map<Stream, bool> consoleUsed = {{Stream::Output, false}, {Stream::Error, false}};
    std::map<Stream, bool> fails = {{Stream::Output, false}, {Stream::Error, false}};
};

ConsoleState& Console() {
    static ConsoleState state;
    return state;
}

}  // namespace

void ResetConsole() {
    Console() = ConsoleState();
}

void SetCommandLineArguments(const std::vector<std::string>& arguments) {
    Console().arguments = arguments;
}

void SetConsole(Stream stream, bool console) {
    Console().console[stream] = console;
}

std::string WrittenText(Stream stream) {
    return Console().written[stream];
}

bool WroteToConsole(Stream stream) {
    return Console().consoleUsed[stream];
}

void SetWriteFails(Stream stream, bool fails) {
    Console().fails[stream] = fails;
}

}  // namespace host

std::vector<CommandLineArgument> GetCommandLineArguments() {
    // Given in UTF-8, as the wide command line holds any character; converted to the ANSI code
    // page with '?' for what it lacks, as Windows converts without look-alikes.
    std::vector<CommandLineArgument> arguments;
    for (const std::string& utf8 : host::Console().arguments) {
        std::u16string wide = host::Utf8ToWideText(utf8);
        std::string text = host::WideToAnsi(wide);
        arguments.push_back(CommandLineArgument{text, host::AnsiToWide(text) == wide});
    }
    return arguments;
}

bool WriteText(Stream stream, const std::string& text) {
    host::ConsoleState& state = host::Console();
    if (state.fails[stream]) {
        return false;
    }
    state.written[stream] += host::WideToUtf8(host::AnsiToWide(text));
    if (state.console[stream]) {
        state.consoleUsed[stream] = true;
    }
    return true;
}

}  // namespace platform
