/*
 * Asks the platform for this executable's path, doubling a 260-byte buffer until the path fits, up
 * to the longest possible path.
 */
#include "common/ModulePath.h"

#include <cstdint>
#include <vector>

#include "platform/Process.h"

namespace {

// A path of 32,767 UTF-16 characters (the longest Windows knows) in UTF-8.
constexpr std::uint32_t kLongestModulePathBytes = 3 * 32768;

}  // namespace

std::string OwnModulePath() {
    std::vector<char> buffer(260);
    for (;;) {
        auto size = static_cast<std::uint32_t>(buffer.size());
        std::uint32_t length = platform::GetModuleFileNameA(buffer.data(), size);
        // A path that fills the buffer to its last byte may have been cut short, so only a length
        // with room to spare is accepted.
        if (length + 1 < size) {
            return std::string(buffer.data(), length);
        }
        if (size >= kLongestModulePathBytes) {
            return std::string();
        }
        buffer.resize(2 * buffer.size());
    }
}
