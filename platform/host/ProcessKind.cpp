// Which process the stand-in plays: a 64-bit process on 64-bit Windows, or a 32-bit one there.
#include "platform/host/HostPlatform.h"

namespace platform::host {
namespace {

ProcessKind& Kind() {
    static ProcessKind kind = ProcessKind::Native64;
    return kind;
}

}  // namespace

void SetProcessKind(ProcessKind kind) {
    Kind() = kind;
}

ProcessKind CurrentProcessKind() {
    return Kind();
}

}  // namespace platform::host
