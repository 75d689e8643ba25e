// The host stand-in of the registry: an in-memory tree that keeps the semantics and error
// codes of the advapi32 functions (8-bit and wide) as Windows documents them and Wine shows
// them, symbolic link keys and last-write times included.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Registry.h"
#include "platform/host/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/HostState.h"
#include "platform/host/RegistryViews.h"

namespace platform {
namespace host {

State& GetState() {
    static State state;
    return state;
}

namespace {

constexpr std::uintptr_t kPredefinedBase = 0x80000000u;
// The stand-in's clock starts at a FILETIME of 2026; each change moves it on by one.
constexpr std::uint64_t kClockStart = 134114208000000000u;
// How many links in a row a path may pass through before the platform gives up.
constexpr int kMostLinksFollowed = 16;
// Subkey paths given to the 8-bit functions are converted into a buffer of this many UTF-16
// characters; a longer path fails with 234.
constexpr std::size_t kMaxAnsiPathChars = 260;
// Rights that change something; refused below HKEY_LOCAL_MACHINE without elevation.
constexpr std::uint32_t kChangingRights =
    kKeySetValue | kKeyCreateSubKey | 0x0020 | 0x00010000 | 0x00040000 | 0x00080000;

std::uintptr_t RootValue(Root root) {
    switch (root) {
        case Root::ClassesRoot:
            return kPredefinedBase + 0;
        case Root::CurrentUser:
            return kPredefinedBase + 1;
        case Root::LocalMachine:
            return kPredefinedBase + 2;
        case Root::Users:
            return kPredefinedBase + 3;
        case Root::CurrentConfig:
            return kPredefinedBase + 5;
    }
    return 0;
}

void InsertSorted(KeyNode& parent, std::shared_ptr<KeyNode> child);
std::shared_ptr<KeyNode> FindChild(const KeyNode& parent, const std::u16string& name);

// Records a change of the key itself.
void Touch(KeyNode& node) {
    node.lastWrite = ++GetState().clock;
}

// Makes the subkey `name` of `parent`.
std::shared_ptr<KeyNode> AddChild(KeyNode& parent, const std::u16string& name) {
    auto child = std::make_shared<KeyNode>();
    child->name = name;
    child->root = parent.root;
    child->parent = &parent;
    Touch(*child);
    InsertSorted(parent, child);
    Touch(parent);
    return child;
}

// Makes the keys of `names` below `node` that are missing.
void AddPath(std::shared_ptr<KeyNode> node, const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
        std::shared_ptr<KeyNode> child = FindChild(*node, name);
        if (!child) {
            child = AddChild(*node, name);
        }
        node = child;
    }
}

std::shared_ptr<KeyNode>& RootNode(Root root) {
    std::shared_ptr<KeyNode>& node = GetState().roots[root];
    if (!node) {
        node = std::make_shared<KeyNode>();
        node->root = root;
        Touch(*node);
        if (root == Root::LocalMachine) {
            // 64-bit Windows keeps the 32-bit view's copies of SOFTWARE and of its classes
            // here; the 32-bit view of HKLM\SOFTWARE opens the first.
            AddPath(node, {u"SOFTWARE", u"WOW6432Node"});
            AddPath(node, {u"SOFTWARE", u"Classes", u"WOW6432Node"});
        }
    }
    return node;
}

bool IsStringType(std::uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Counts the call and answers with a planned failure, if one is due.
Status Enter(const char* function) {
    State& state = GetState();
    std::size_t own = ++state.calls[function];
    state.callLog.emplace_back(function);
    std::size_t any = ++state.calls["*"];
    for (auto it = state.actions.begin(); it != state.actions.end(); ++it) {
        if (it->function == function && it->atCall == own) {
            // Taken off the plan first: the action may call the registry itself.
            std::function<void()> action = std::move(it->action);
            state.actions.erase(it);
            action();
            break;
        }
    }
    for (auto it = state.failures.begin(); it != state.failures.end(); ++it) {
        bool due =
            it->function == "*" ? it->atCall == any : it->function == function && it->atCall == own;
        if (due) {
            Status code = it->code;
            state.failures.erase(it);
            return code;
        }
    }
    return kErrorSuccess;
}

// The open key behind a handle, or the error its use gives.
Status Resolve(KeyHandle key, OpenKey& out) {
    auto value = reinterpret_cast<std::uintptr_t>(key);
    for (Root root : {Root::ClassesRoot, Root::CurrentUser, Root::LocalMachine, Root::Users,
                      Root::CurrentConfig}) {
        if (value == RootValue(root)) {
            out.node = RootNode(root);
            out.access = kKeyAllAccess;
            return kErrorSuccess;
        }
    }
    State& state = GetState();
    auto found = state.handles.find(value);
    if (found == state.handles.end()) {
        return kErrorInvalidHandle;
    }
    if (found->second.node->deleted) {
        return kErrorKeyDeleted;
    }
    out = found->second;
    return kErrorSuccess;
}

// The start of a call on an open key: counted, a planned failure answered, the handle resolved
// and its rights checked (5 without `rights`; none needed when 0).
Status EnterWith(const char* function, KeyHandle key, std::uint32_t rights, OpenKey& open) {
    if (Status failed = Enter(function)) {
        return failed;
    }
    if (Status status = Resolve(key, open)) {
        return status;
    }
    return rights != 0 && (open.access & rights) == 0 ? kErrorAccessDenied : kErrorSuccess;
}

bool Limited(const KeyNode& node) {
    return node.root == Root::LocalMachine && !GetState().elevated;
}

// A subkey path as the 8-bit calls take it: in UTF-16, or null for none; 234 when it is longer
// than they convert.
Status AnsiPath(const char* subKey, std::u16string& wide, const std::u16string*& path) {
    path = nullptr;
    if (subKey == nullptr) {
        return kErrorSuccess;
    }
    wide = AnsiToWide(subKey, std::strlen(subKey));
    if (wide.size() > kMaxAnsiPathChars) {
        return kErrorMoreData;
    }
    path = &wide;
    return kErrorSuccess;
}

// The names of a path of keys, split at its backslashes; empty names (doubled or trailing
// backslashes) are skipped.
std::vector<std::u16string> NamesOf(const std::u16string& path) {
    std::vector<std::u16string> names;
    std::u16string current;
    for (char16_t c : path) {
        if (c == u'\\') {
            if (!current.empty()) {
                names.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

// Splits a subkey path into its names. Empty names (doubled or trailing backslashes) are
// skipped.
Status SplitPath(const std::u16string* subKey, std::vector<std::u16string>& names) {
    names.clear();
    if (subKey == nullptr || subKey->empty()) {
        return kErrorSuccess;
    }
    if ((*subKey)[0] == u'\\') {
        return kErrorBadPathname;
    }
    names = NamesOf(*subKey);
    for (const std::u16string& name : names) {
        if (name.size() > kMaxKeyNameChars) {
            return kErrorInvalidParameter;
        }
    }
    return kErrorSuccess;
}

std::shared_ptr<KeyNode> FindChild(const KeyNode& parent, const std::u16string& name) {
    for (const auto& child : parent.children) {
        if (EqualNoCase(child->name, name)) {
            return child;
        }
    }
    return nullptr;
}

// Whether a call with these access flags works in the 32-bit view: asked for by
// KEY_WOW64_32KEY, or the view of a 32-bit process on 64-bit Windows unless KEY_WOW64_64KEY
// asks for the other. Both flags at once: 87.
Status In32BitView(std::uint32_t access, bool& view32) {
    bool wants64 = (access & kKeyWow6464Key) != 0;
    bool wants32 = (access & kKeyWow6432Key) != 0;
    if (wants64 && wants32) {
        return kErrorInvalidParameter;
    }
    view32 = wants32 || (!wants64 && CurrentProcessKind() == ProcessKind::Wow64);
    return kErrorSuccess;
}

// The names the caller gives (the parent's, then the subkey path's), and where they lead in
// the view of the call: the stored tree's names from the root.
struct Lookup {
    std::vector<std::u16string> names;
    std::vector<std::u16string> stored;
};
Status LookUp(const OpenKey& parent, const std::u16string* subKey, std::uint32_t access,
              Lookup& lookup) {
    std::vector<std::u16string> names;
    if (Status status = SplitPath(subKey, names)) {
        return status;
    }
    bool view32 = false;
    if (Status status = In32BitView(access, view32)) {
        return status;
    }
    lookup.names = parent.names;
    lookup.names.insert(lookup.names.end(), names.begin(), names.end());
    lookup.stored = view32 ? PathIn32BitView(parent.node->root, lookup.names) : lookup.names;
    return kErrorSuccess;
}

KeyNode::Value* FindValue(KeyNode& node, const std::u16string& wide) {
    for (KeyNode::Value& value : node.values) {
        if (EqualNoCase(value.name, wide)) {
            return &value;
        }
    }
    return nullptr;
}

std::u16string AnsiName(const char* name) {
    return name == nullptr ? std::u16string() : AnsiToWide(name, std::strlen(name));
}

std::u16string WideName(const char16_t* name) {
    return name == nullptr ? std::u16string() : std::u16string(name);
}

// The key the link names, or null when it names none: a missing key, a name outside
// \REGISTRY\MACHINE and \REGISTRY\USER, or too many links in a row.
std::shared_ptr<KeyNode> LinkTarget(const KeyNode& link, int depth);

// How far a path of stored names leads from its root: the deepest key reached and how many of
// the names led there. Every link on the way is followed, and the last key when it is one
// and `followLast` is set. 2 when a link on the way names no key.
struct Reached {
    std::shared_ptr<KeyNode> node;
    std::size_t found = 0;
};
Status Reach(Root root, const std::vector<std::u16string>& names, bool followLast, Reached& reached,
             int depth = 0) {
    std::shared_ptr<KeyNode> node = RootNode(root);
    std::size_t at = 0;
    for (; at < names.size(); ++at) {
        std::shared_ptr<KeyNode> child = FindChild(*node, names[at]);
        if (!child) {
            break;
        }
        if (child->link && (at + 1 < names.size() || followLast)) {
            child = LinkTarget(*child, depth + 1);
            if (!child) {
                return kErrorFileNotFound;
            }
        }
        node = child;
    }
    reached = Reached{node, at};
    return kErrorSuccess;
}

std::shared_ptr<KeyNode> LinkTarget(const KeyNode& link, int depth) {
    if (depth > kMostLinksFollowed) {
        return nullptr;
    }
    const KeyNode::Value* value = nullptr;
    for (const KeyNode::Value& candidate : link.values) {
        if (EqualNoCase(candidate.name, u"SymbolicLinkValue") && candidate.type == kRegLink) {
            value = &candidate;
        }
    }
    if (value == nullptr) {
        return nullptr;
    }
    std::vector<std::u16string> names = NamesOf(FromUtf16Bytes(value->data));
    if (names.size() < 2 || !EqualNoCase(names[0], u"REGISTRY")) {
        return nullptr;
    }
    Root root = Root::LocalMachine;
    if (EqualNoCase(names[1], u"USER")) {
        root = Root::Users;
    } else if (!EqualNoCase(names[1], u"MACHINE")) {
        return nullptr;
    }
    names.erase(names.begin(), names.begin() + 2);
    Reached reached;
    if (Reach(root, names, true, reached, depth) != kErrorSuccess ||
        reached.found != names.size()) {
        return nullptr;
    }
    return reached.node;
}

// The rights a new handle gets, or 5 when they are refused.
Status Grant(const KeyNode& node, std::uint32_t requested, std::uint32_t& granted) {
    if ((requested & kMaximumAllowed) != 0) {
        granted = (Limited(node) ? kKeyRead : kKeyAllAccess) & ~node.denied;
        return kErrorSuccess;
    }
    if ((Limited(node) && (requested & kChangingRights) != 0) || (requested & node.denied) != 0) {
        return kErrorAccessDenied;
    }
    granted = requested;
    return kErrorSuccess;
}

KeyHandle NewHandle(std::shared_ptr<KeyNode> node, std::uint32_t access,
                    std::vector<std::u16string> names, bool asLink) {
    State& state = GetState();
    std::uintptr_t value = state.nextHandle;
    state.nextHandle += 4;
    state.handles[value] = OpenKey{std::move(node), access, std::move(names), asLink};
    return reinterpret_cast<KeyHandle>(value);
}

// A value's data as the 8-bit functions hand it out: string types converted to the ANSI code
// page, every other type as stored.
std::string AnsiData(const KeyNode::Value& value) {
    if (!IsStringType(value.type)) {
        return value.data;
    }
    return WideToAnsi(FromUtf16Bytes(value.data));
}

// Copies `data` to the caller's buffer the way the queries do: 234 with the size needed
// when it does not fit (the buffer untouched). A string that does not end in its zero gets one
// in the buffer, never counted, where there is room: a zero byte through the 8-bit calls, and
// through the wide ones a zero unit after the data (Wine does so; the last whole unit or the
// odd byte must not be zero).
enum class Terminator { Byte, Unit };
Status HandOut(const std::string& data, std::uint32_t type, unsigned char* buffer,
               std::uint32_t* size, Terminator terminator) {
    Status status = kErrorSuccess;
    if (buffer != nullptr) {
        if (data.size() > *size) {
            status = kErrorMoreData;
        } else {
            std::memcpy(buffer, data.data(), data.size());
            bool string = IsStringType(type) && !data.empty();
            if (terminator == Terminator::Byte && IsStringType(type) && data.size() < *size &&
                (data.empty() || data.back() != '\0')) {
                buffer[data.size()] = 0;
            }
            std::size_t lastUnit = data.size() >= 2 ? data.size() - 2 : 0;
            if (terminator == Terminator::Unit && string && data.size() + 2 <= *size &&
                (data[lastUnit] != '\0' || data[data.size() - 1] != '\0')) {
                buffer[data.size()] = 0;
                buffer[data.size() + 1] = 0;
            }
        }
    }
    if (size != nullptr) {
        *size = static_cast<std::uint32_t>(data.size());
    }
    return status;
}

std::string PathOf(const KeyNode& node) {
    if (node.parent == nullptr) {
        switch (node.root) {
            case Root::ClassesRoot:
                return "HKEY_CLASSES_ROOT";
            case Root::CurrentUser:
                return "HKEY_CURRENT_USER";
            case Root::LocalMachine:
                return "HKEY_LOCAL_MACHINE";
            case Root::Users:
                return "HKEY_USERS";
            case Root::CurrentConfig:
                return "HKEY_CURRENT_CONFIG";
        }
    }
    return PathOf(*node.parent) + "\\" + WideToAnsi(node.name);
}

void InsertSorted(KeyNode& parent, std::shared_ptr<KeyNode> child) {
    auto place =
        std::upper_bound(parent.children.begin(), parent.children.end(), child,
                         [](const std::shared_ptr<KeyNode>& a, const std::shared_ptr<KeyNode>& b) {
                             return LessNoCase(a->name, b->name);
                         });
    parent.children.insert(place, std::move(child));
}

}  // namespace

// The work of the open and create calls, shared by their plain, extended and wide forms; the
// subkey path in UTF-16 (null: none).
Status Open(KeyHandle key, const std::u16string* subKey, std::uint32_t options,
            std::uint32_t access, KeyHandle* result);
Status Create(KeyHandle key, const std::u16string* subKey, std::uint32_t options,
              std::uint32_t access, KeyHandle* result, std::uint32_t* disposition);
// The work of both delete calls; `access` names the view (0: the process's own).
Status Delete(KeyHandle key, const char* subKey, std::uint32_t access);

void ResetRegistry() {
    State& state = GetState();
    state.roots.clear();
    state.handles.clear();
    state.nextHandle = 0x1000;
    state.elevated = true;
    state.calls.clear();
    state.failures.clear();
    state.actions.clear();
    state.clock = kClockStart;
    state.dispatcher = nullptr;
    state.messageDispatches = 0;
    state.valuesSet.clear();
    state.callLog.clear();
}

std::size_t OpenKeyHandleCount() {
    return GetState().handles.size();
}

std::vector<std::string> ValuesSet() {
    return GetState().valuesSet;
}

std::vector<std::string> RegistryCallLog() {
    return GetState().callLog;
}

namespace {

// A name for a snapshot: through the ANSI code page, or exactly (`exact`).
std::string SnapshotName(const std::u16string& name, bool exact) {
    if (!exact) {
        return WideToAnsi(name);
    }
    std::string text;
    for (char16_t unit : name) {
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            text += escaped;
        }
    }
    return text;
}

std::string SnapshotPath(const KeyNode& node, bool exact) {
    if (node.parent == nullptr) {
        return PathOf(node);
    }
    return SnapshotPath(*node.parent, exact) + "\\" + SnapshotName(node.name, exact);
}

void Capture(const KeyNode& node, std::map<std::string, std::string>& out, bool exact) {
    std::string values = node.link ? "<link>" : "";
    for (const KeyNode::Value& value : node.values) {
        values += SnapshotName(value.name, exact) + "=" + std::to_string(value.type) + ":";
        for (unsigned char byte : value.data) {
            const char digits[] = "0123456789abcdef";
            values += digits[byte >> 4];
            values += digits[byte & 15];
        }
        values += ";";
    }
    out[SnapshotPath(node, exact)] = values;
    for (const auto& child : node.children) {
        Capture(*child, out, exact);
    }
}

}  // namespace

std::map<std::string, std::string> RegistrySnapshot() {
    std::map<std::string, std::string> snapshot;
    for (const auto& [root, node] : GetState().roots) {
        Capture(*node, snapshot, false);
    }
    return snapshot;
}

std::map<std::string, std::string> ExactRegistrySnapshot() {
    std::map<std::string, std::string> snapshot;
    for (const auto& [root, node] : GetState().roots) {
        Capture(*node, snapshot, true);
    }
    return snapshot;
}

void SetElevated(bool elevated) {
    GetState().elevated = elevated;
}

void FailCall(const std::string& function, std::size_t nth, Status code) {
    State& state = GetState();
    std::size_t already = state.calls.count(function) != 0 ? state.calls[function] : 0;
    state.failures.push_back(PlannedFailure{function, already + nth, code});
}

void ClearFailures() {
    GetState().failures.clear();
}

void BeforeCall(const std::string& function, std::size_t nth, std::function<void()> action) {
    State& state = GetState();
    std::size_t already = state.calls.count(function) != 0 ? state.calls[function] : 0;
    state.actions.push_back(PlannedAction{function, already + nth, std::move(action)});
}

void DenyKeyRights(const std::string& keyPath, std::uint32_t rights) {
    static const std::pair<const char*, Root> kRoots[] = {
        {"HKEY_CLASSES_ROOT", Root::ClassesRoot},
        {"HKEY_CURRENT_USER", Root::CurrentUser},
        {"HKEY_LOCAL_MACHINE", Root::LocalMachine},
        {"HKEY_USERS", Root::Users},
        {"HKEY_CURRENT_CONFIG", Root::CurrentConfig}};
    std::u16string path = AnsiToWide(keyPath);
    std::vector<std::u16string> names;
    std::u16string current;
    for (char16_t c : path + u"\\") {
        if (c != u'\\') {
            current += c;
        } else if (!current.empty()) {
            names.push_back(current);
            current.clear();
        }
    }
    for (const auto& [rootName, root] : kRoots) {
        if (!names.empty() && EqualNoCase(names[0], AnsiToWide(rootName))) {
            std::shared_ptr<KeyNode> node = RootNode(root);
            for (std::size_t i = 1; node && i < names.size(); ++i) {
                node = FindChild(*node, names[i]);
            }
            if (node) {
                node->denied |= rights;
            }
        }
    }
}

std::size_t RegistryCallCount(const std::string& function) {
    State& state = GetState();
    auto found = state.calls.find(function);
    return found == state.calls.end() ? 0 : found->second;
}

}  // namespace host

using host::KeyNode;
using host::OpenKey;

KeyHandle RootKey(Root root) {
    return reinterpret_cast<KeyHandle>(host::RootValue(root));
}

bool IsPredefinedKey(KeyHandle key) {
    auto value = reinterpret_cast<std::uintptr_t>(key);
    return value >= host::kPredefinedBase && value <= host::kPredefinedBase + 6;
}

Status RegOpenKeyA(KeyHandle key, const char* subKey, KeyHandle* result) {
    if (Status failed = host::Enter("RegOpenKeyA")) {
        return failed;
    }
    if (result == nullptr) {
        return kErrorInvalidParameter;
    }
    // No name hands back the very handle given, unchecked: closing the "copy" closes it.
    if (subKey == nullptr || *subKey == '\0') {
        *result = key;
        return kErrorSuccess;
    }
    std::u16string wide;
    const std::u16string* path = nullptr;
    if (Status status = host::AnsiPath(subKey, wide, path)) {
        *result = nullptr;
        return status;
    }
    return host::Open(key, path, 0, kMaximumAllowed, result);
}

Status RegOpenKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result) {
    if (Status failed = host::Enter("RegOpenKeyExA")) {
        return failed;
    }
    std::u16string wide;
    const std::u16string* path = nullptr;
    if (Status status = host::AnsiPath(subKey, wide, path)) {
        if (result != nullptr) {
            *result = nullptr;
        }
        return status;
    }
    return host::Open(key, path, 0, access, result);
}

Status RegOpenKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                     std::uint32_t access, KeyHandle* result) {
    if (Status failed = host::Enter("RegOpenKeyExW")) {
        return failed;
    }
    std::u16string wide = host::WideName(subKey);
    return host::Open(key, subKey == nullptr ? nullptr : &wide, options, access, result);
}

Status host::Open(KeyHandle key, const std::u16string* subKey, std::uint32_t options,
                  std::uint32_t access, KeyHandle* result) {
    if (result == nullptr) {
        return kErrorInvalidParameter;
    }
    *result = nullptr;
    OpenKey parent;
    if (Status status = host::Resolve(key, parent)) {
        return status;
    }
    host::Lookup lookup;
    if (Status status = host::LookUp(parent, subKey, access, lookup)) {
        return status;
    }
    if (lookup.names.empty() && key == RootKey(Root::ClassesRoot)) {
        *result = key;
        return kErrorSuccess;
    }
    const bool openLink = (options & kRegOptionOpenLink) != 0;
    std::shared_ptr<KeyNode> node;
    if (lookup.names.size() == parent.names.size() && parent.asLink) {
        // No name below a link opened as one: the link itself again, as Wine answers.
        node = parent.node;
    } else {
        host::Reached reached;
        if (Status status = host::Reach(parent.node->root, lookup.stored, !openLink, reached)) {
            return status;
        }
        if (reached.found != lookup.stored.size()) {
            return kErrorFileNotFound;
        }
        node = reached.node;
    }
    std::uint32_t granted = 0;
    if (Status status = host::Grant(*node, access, granted)) {
        return status;
    }
    bool asLink = node->link && (openLink || parent.asLink);
    *result = host::NewHandle(node, granted, std::move(lookup.names), asLink);
    return kErrorSuccess;
}

Status RegCreateKeyA(KeyHandle key, const char* subKey, KeyHandle* result) {
    if (Status failed = host::Enter("RegCreateKeyA")) {
        return failed;
    }
    std::u16string wide;
    const std::u16string* path = nullptr;
    if (Status status = host::AnsiPath(subKey, wide, path)) {
        return status;
    }
    return host::Create(key, path, 0, kMaximumAllowed, result, nullptr);
}

Status RegCreateKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result,
                       std::uint32_t* disposition) {
    if (Status failed = host::Enter("RegCreateKeyExA")) {
        return failed;
    }
    std::u16string wide;
    const std::u16string* path = nullptr;
    if (Status status = host::AnsiPath(subKey, wide, path)) {
        return status;
    }
    return host::Create(key, path, 0, access, result, disposition);
}

Status RegCreateKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                       std::uint32_t access, KeyHandle* result, std::uint32_t* disposition) {
    if (Status failed = host::Enter("RegCreateKeyExW")) {
        return failed;
    }
    std::u16string wide = host::WideName(subKey);
    return host::Create(key, subKey == nullptr ? nullptr : &wide, options, access, result,
                        disposition);
}

Status host::Create(KeyHandle key, const std::u16string* subKey, std::uint32_t options,
                    std::uint32_t access, KeyHandle* result, std::uint32_t* disposition) {
    if (result == nullptr) {
        return kErrorInvalidParameter;
    }
    *result = nullptr;
    OpenKey parent;
    if (Status status = host::Resolve(key, parent)) {
        return status;
    }
    host::Lookup lookup;
    if (Status status = host::LookUp(parent, subKey, access, lookup)) {
        return status;
    }
    // Every missing level is checked before any is made, so a refused creation leaves nothing.
    const bool createLink = (options & kRegOptionCreateLink) != 0;
    const std::vector<std::u16string>& names = lookup.stored;
    host::Reached reached;
    if (Status status = host::Reach(parent.node->root, names, !createLink, reached)) {
        return status;
    }
    std::shared_ptr<KeyNode> node = reached.node;
    bool creates = reached.found < names.size();
    if (createLink && !creates) {
        return kErrorAlreadyExists;
    }
    if (creates && (host::Limited(*node) || (node->denied & kKeyCreateSubKey) != 0)) {
        return kErrorAccessDenied;
    }
    std::uint32_t granted = 0;
    if (Status status = host::Grant(*node, access, granted)) {
        return status;
    }
    for (std::size_t i = reached.found; i < names.size(); ++i) {
        node = host::AddChild(*node, names[i]);
    }
    node->link = node->link || (creates && createLink);
    *result = host::NewHandle(node, granted, std::move(lookup.names), creates && createLink);
    if (disposition != nullptr) {
        *disposition = creates ? kCreatedNewKey : kOpenedExistingKey;
    }
    return kErrorSuccess;
}

Status RegEnumKeyA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t nameSize) {
    OpenKey open;
    if (Status status = host::EnterWith("RegEnumKeyA", key, kKeyEnumerateSubKeys, open)) {
        return status;
    }
    if (index >= open.node->children.size()) {
        return kErrorNoMoreItems;
    }
    if (name == nullptr) {
        return kErrorInvalidParameter;
    }
    std::string text = host::WideToAnsi(open.node->children[index]->name);
    if (text.size() >= nameSize) {
        return kErrorMoreData;
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    return kErrorSuccess;
}

Status RegEnumKeyExW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars) {
    OpenKey open;
    if (Status status = host::EnterWith("RegEnumKeyExW", key, kKeyEnumerateSubKeys, open)) {
        return status;
    }
    if (index >= open.node->children.size()) {
        return kErrorNoMoreItems;
    }
    if (name == nullptr || nameChars == nullptr) {
        return kErrorInvalidParameter;
    }
    const std::u16string& stored = open.node->children[index]->name;
    if (stored.size() >= *nameChars) {
        return kErrorMoreData;
    }
    std::copy(stored.begin(), stored.end(), name);
    name[stored.size()] = u'\0';
    *nameChars = static_cast<std::uint32_t>(stored.size());
    return kErrorSuccess;
}

Status RegEnumValueA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize) {
    OpenKey open;
    if (Status status = host::EnterWith("RegEnumValueA", key, kKeyQueryValue, open)) {
        return status;
    }
    if (name == nullptr || nameSize == nullptr || (data != nullptr && dataSize == nullptr)) {
        return kErrorInvalidParameter;
    }
    if (index >= open.node->values.size()) {
        return kErrorNoMoreItems;
    }
    const KeyNode::Value& value = open.node->values[index];
    std::string text = host::WideToAnsi(value.name);
    if (text.size() >= *nameSize) {
        return kErrorMoreData;
    }
    Status status =
        host::HandOut(host::AnsiData(value), value.type, data, dataSize, host::Terminator::Byte);
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameSize = static_cast<std::uint32_t>(text.size());
    if (type != nullptr) {
        *type = value.type;
    }
    return status;
}

Status RegEnumValueW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize) {
    OpenKey open;
    if (Status status = host::EnterWith("RegEnumValueW", key, kKeyQueryValue, open)) {
        return status;
    }
    if (name == nullptr || nameChars == nullptr || (data != nullptr && dataSize == nullptr)) {
        return kErrorInvalidParameter;
    }
    if (index >= open.node->values.size()) {
        return kErrorNoMoreItems;
    }
    const KeyNode::Value& value = open.node->values[index];
    if (value.name.size() >= *nameChars) {
        return kErrorMoreData;
    }
    Status status = host::HandOut(value.data, value.type, data, dataSize, host::Terminator::Unit);
    std::copy(value.name.begin(), value.name.end(), name);
    name[value.name.size()] = u'\0';
    *nameChars = static_cast<std::uint32_t>(value.name.size());
    if (type != nullptr) {
        *type = value.type;
    }
    return status;
}

Status RegQueryInfoKeyA(KeyHandle key, std::uint32_t* subKeys, std::uint32_t* values) {
    OpenKey open;
    if (Status status = host::EnterWith("RegQueryInfoKeyA", key, kKeyQueryValue, open)) {
        return status;
    }
    if (subKeys != nullptr) {
        *subKeys = static_cast<std::uint32_t>(open.node->children.size());
    }
    if (values != nullptr) {
        *values = static_cast<std::uint32_t>(open.node->values.size());
    }
    return kErrorSuccess;
}

Status RegQueryInfoKeyW(KeyHandle key, KeyInfo* info) {
    OpenKey open;
    if (Status status = host::EnterWith("RegQueryInfoKeyW", key, kKeyQueryValue, open)) {
        return status;
    }
    if (info == nullptr) {
        return kErrorInvalidParameter;
    }
    KeyInfo told;
    told.subKeys = static_cast<std::uint32_t>(open.node->children.size());
    for (const auto& child : open.node->children) {
        told.maxSubKeyChars =
            std::max(told.maxSubKeyChars, static_cast<std::uint32_t>(child->name.size()));
    }
    told.values = static_cast<std::uint32_t>(open.node->values.size());
    for (const KeyNode::Value& value : open.node->values) {
        told.maxValueNameChars =
            std::max(told.maxValueNameChars, static_cast<std::uint32_t>(value.name.size()));
        told.maxValueBytes =
            std::max(told.maxValueBytes, static_cast<std::uint32_t>(value.data.size()));
    }
    told.lastWriteTime = open.node->lastWrite;
    *info = told;
    return kErrorSuccess;
}

namespace host {
namespace {

// The work of both value queries: the value named `name`, handed out through the 8-bit lens
// (`ansi`) or as stored.
Status QueryValue(KeyHandle key, const std::u16string& name, bool ansi, std::uint32_t* type,
                  unsigned char* data, std::uint32_t* dataSize) {
    OpenKey open;
    if (Status status = Resolve(key, open)) {
        return status;
    }
    if ((open.access & kKeyQueryValue) == 0) {
        return kErrorAccessDenied;
    }
    if (data != nullptr && dataSize == nullptr) {
        return kErrorInvalidParameter;
    }
    const KeyNode::Value* value = FindValue(*open.node, name);
    if (value == nullptr) {
        return kErrorFileNotFound;
    }
    if (type != nullptr) {
        *type = value->type;
    }
    return HandOut(ansi ? AnsiData(*value) : value->data, value->type, data, dataSize,
                   ansi ? Terminator::Byte : Terminator::Unit);
}

// The work of both value writes: `stored` as the key's value `name`.
Status SetValue(KeyHandle key, const std::u16string& name, std::uint32_t type, std::string stored) {
    OpenKey open;
    if (Status status = Resolve(key, open)) {
        return status;
    }
    if ((open.access & kKeySetValue) == 0 || Limited(*open.node)) {
        return kErrorAccessDenied;
    }
    KeyNode::Value* value = FindValue(*open.node, name);
    if (value == nullptr) {
        KeyNode::Value added;
        added.name = name;
        open.node->values.push_back(added);
        value = &open.node->values.back();
    }
    value->type = type;
    value->data = std::move(stored);
    Touch(*open.node);
    GetState().valuesSet.push_back(PathOf(*open.node) + "|" + WideToAnsi(value->name));
    return kErrorSuccess;
}

Status DeleteValue(KeyHandle key, const std::u16string& name) {
    OpenKey open;
    if (Status status = Resolve(key, open)) {
        return status;
    }
    if ((open.access & kKeySetValue) == 0 || Limited(*open.node)) {
        return kErrorAccessDenied;
    }
    KeyNode::Value* value = FindValue(*open.node, name);
    if (value == nullptr) {
        return kErrorFileNotFound;
    }
    auto& values = open.node->values;
    values.erase(values.begin() + (value - values.data()));
    Touch(*open.node);
    return kErrorSuccess;
}

// Takes a key out of the tree: later uses of its handles give 1018.
void Unlink(const std::shared_ptr<KeyNode>& node) {
    KeyNode& parent = *node->parent;
    auto& siblings = parent.children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    node->deleted = true;
    node->parent = nullptr;
    Touch(parent);
}

}  // namespace
}  // namespace host

Status RegQueryValueExA(KeyHandle key, const char* name, std::uint32_t* type, unsigned char* data,
                        std::uint32_t* dataSize) {
    if (Status failed = host::Enter("RegQueryValueExA")) {
        return failed;
    }
    return host::QueryValue(key, host::AnsiName(name), true, type, data, dataSize);
}

Status RegQueryValueExW(KeyHandle key, const char16_t* name, std::uint32_t* type,
                        unsigned char* data, std::uint32_t* dataSize) {
    if (Status failed = host::Enter("RegQueryValueExW")) {
        return failed;
    }
    return host::QueryValue(key, host::WideName(name), false, type, data, dataSize);
}

Status RegSetValueExA(KeyHandle key, const char* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize) {
    if (Status failed = host::Enter("RegSetValueExA")) {
        return failed;
    }
    if (data == nullptr && dataSize != 0) {
        return kErrorInvalidParameter;
    }
    std::string stored;
    if (host::IsStringType(type)) {
        // A string whose length leaves out its terminating zero gets it when the byte after the
        // data is one (the platform looks there, as Windows does).
        if (dataSize != 0 && data[dataSize - 1] != 0 && data[dataSize] == 0) {
            ++dataSize;
        }
        std::u16string wide = host::AnsiToWide(reinterpret_cast<const char*>(data), dataSize);
        for (char16_t c : wide) {
            stored += static_cast<char>(c & 0xFF);
            stored += static_cast<char>(c >> 8);
        }
    } else if (dataSize != 0) {
        stored.assign(reinterpret_cast<const char*>(data), dataSize);
    }
    return host::SetValue(key, host::AnsiName(name), type, std::move(stored));
}

Status RegSetValueExW(KeyHandle key, const char16_t* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize) {
    if (Status failed = host::Enter("RegSetValueExW")) {
        return failed;
    }
    if (data == nullptr && dataSize != 0) {
        return kErrorInvalidParameter;
    }
    if (host::IsStringType(type) && dataSize >= 2) {
        // A string whose length leaves out its terminating zero gets it when the UTF-16 unit
        // after its last whole one is zero (the platform looks there, as Windows does).
        auto unit = [data](std::uint32_t at) { return data[2 * at] | data[2 * at + 1] << 8; };
        if (unit(dataSize / 2 - 1) != 0 && unit(dataSize / 2) == 0) {
            dataSize += 2;
        }
    }
    std::string stored;
    if (dataSize != 0) {
        stored.assign(reinterpret_cast<const char*>(data), dataSize);
    }
    return host::SetValue(key, host::WideName(name), type, std::move(stored));
}

Status RegDeleteKeyA(KeyHandle key, const char* subKey) {
    if (Status failed = host::Enter("RegDeleteKeyA")) {
        return failed;
    }
    return host::Delete(key, subKey, 0);
}

Status RegDeleteKeyExA(KeyHandle key, const char* subKey, std::uint32_t access) {
    if (Status failed = host::Enter("RegDeleteKeyExA")) {
        return failed;
    }
    return host::Delete(key, subKey, access);
}

Status host::Delete(KeyHandle key, const char* subKey, std::uint32_t access) {
    if (subKey == nullptr) {
        return kErrorInvalidParameter;
    }
    std::u16string wide;
    const std::u16string* path = nullptr;
    if (Status status = host::AnsiPath(subKey, wide, path)) {
        return status;
    }
    OpenKey parent;
    if (Status status = host::Resolve(key, parent)) {
        return status;
    }
    host::Lookup lookup;
    if (Status status = host::LookUp(parent, path, access, lookup)) {
        return status;
    }
    // The name is opened as any open does, so a link on the way or at the end is followed: the
    // deletion takes the link's target.
    host::Reached reached;
    if (Status status = host::Reach(parent.node->root, lookup.stored, true, reached)) {
        return status;
    }
    if (reached.found != lookup.stored.size()) {
        return kErrorFileNotFound;
    }
    std::shared_ptr<KeyNode> node = reached.node;
    if (node->parent == nullptr || !node->children.empty() || host::Limited(*node) ||
        (node->denied & kDelete) != 0) {
        return kErrorAccessDenied;
    }
    host::Unlink(node);
    return kErrorSuccess;
}

Status NtDeleteKey(KeyHandle key) {
    if (Status failed = host::Enter("NtDeleteKey")) {
        return failed;
    }
    if (IsPredefinedKey(key)) {
        return kErrorAccessDenied;
    }
    OpenKey open;
    if (Status status = host::Resolve(key, open)) {
        return status;
    }
    if ((open.access & kDelete) == 0 || open.node->parent == nullptr ||
        !open.node->children.empty() || host::Limited(*open.node)) {
        return kErrorAccessDenied;
    }
    host::Unlink(open.node);
    return kErrorSuccess;
}

Status RegDeleteValueA(KeyHandle key, const char* name) {
    if (Status failed = host::Enter("RegDeleteValueA")) {
        return failed;
    }
    return host::DeleteValue(key, host::AnsiName(name));
}

Status RegDeleteValueW(KeyHandle key, const char16_t* name) {
    if (Status failed = host::Enter("RegDeleteValueW")) {
        return failed;
    }
    return host::DeleteValue(key, host::WideName(name));
}

Status RegFlushKey(KeyHandle key) {
    if (Status failed = host::Enter("RegFlushKey")) {
        return failed;
    }
    OpenKey open;
    return host::Resolve(key, open);
}

Status RegCloseKey(KeyHandle key) {
    // A planned failure still releases the handle: a caller can do nothing else with it.
    Status failed = host::Enter("RegCloseKey");
    if (IsPredefinedKey(key)) {
        return failed;
    }
    host::State& state = host::GetState();
    if (state.handles.erase(reinterpret_cast<std::uintptr_t>(key)) == 0) {
        return kErrorInvalidHandle;
    }
    return failed;
}

}  // namespace platform
