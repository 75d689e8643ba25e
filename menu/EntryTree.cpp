#include "menu/EntryTree.h"

#include <cstdio>

#include "common/Text.h"
#include "common/Texts.h"
#include "platform/CodePage.h"
#include "registry/ExplorerView.h"

namespace {

// Every key of a kept tree is opened as a link where it is one: the handle is then the link
// key itself, with its one value and no subkeys, and nothing is read or written through it.
constexpr std::uint32_t kLinkItself = platform::kRegOptionOpenLink;
// What writing a tree back asks of each key: no more, so that a key whose owner keeps other
// rights to itself (TrustedInstaller) still takes the kept values.
constexpr std::uint32_t kForWriting = platform::kKeyQueryValue | platform::kKeySetValue |
                                      platform::kKeyCreateSubKey | platform::kKeyEnumerateSubKeys;
constexpr char16_t kLinkValueName[] = u"SymbolicLinkValue";

// A key name is at most 255 UTF-16 units; Wine takes one more.
constexpr std::uint32_t kKeyNameChars = platform::kMaxKeyNameChars + 2;

std::string ShellKeyPath(Level level) {
    return level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    return platform::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                          static_cast<int>(b.size()), true) == platform::kCstrEqual;
}

// Whether the values read from a key opened as a link make it one.
bool IsLinkValue(const TreeValue& value) {
    return value.type == platform::kRegLink && SameName(value.name, kLinkValueName);
}

// A read status that tells a key or value gone (or grown) while it was read.
bool WentWhileRead(platform::Status status) {
    return status == platform::kErrorFileNotFound || status == platform::kErrorNoMoreItems ||
           status == platform::kErrorMoreData || status == platform::kErrorKeyDeleted;
}

struct Reading {
    const TreeLimits& limits;
    std::size_t keys = 0;
    std::uint64_t bytes = 0;
    platform::Status status = platform::kErrorSuccess;  // why a read Failed

    // Counts `size` more bytes: false when that passes the budget. It is checked before it is
    // added, so no count wraps, whatever size a call reports.
    bool Count(std::uint64_t size) {
        if (size > limits.dataBytes - bytes) {
            return false;
        }
        bytes += size;
        return true;
    }

    TreeRead Failed(platform::Status failed) {
        if (WentWhileRead(failed)) {
            return TreeRead::Changed;
        }
        status = failed;
        return TreeRead::Failed;
    }
};

TreeRead ReadValues(platform::KeyHandle key, const platform::KeyInfo& info, KeyTree& tree,
                    Reading& reading) {
    std::vector<char16_t> name(static_cast<std::size_t>(info.maxValueNameChars) + 1);
    for (std::uint32_t index = 0; index < info.values; ++index) {
        auto chars = static_cast<std::uint32_t>(name.size());
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        platform::Status status =
            platform::RegEnumValueW(key, index, name.data(), &chars, &type, nullptr, &size);
        if (status != platform::kErrorSuccess) {
            return reading.Failed(status);
        }
        if (!reading.Count(2u * chars) || !reading.Count(size)) {
            return TreeRead::TooLarge;
        }
        // Room for a zero unit that the platform may write after a string; the data is what
        // the call counts.
        std::string data(static_cast<std::size_t>(size) + 2, '\0');
        std::uint32_t got = size + 2;
        chars = static_cast<std::uint32_t>(name.size());
        status = platform::RegEnumValueW(key, index, name.data(), &chars, &type,
                                         reinterpret_cast<unsigned char*>(data.data()), &got);
        if (status != platform::kErrorSuccess) {
            return reading.Failed(status);
        }
        if (got != size) {
            return TreeRead::Changed;
        }
        data.resize(size);
        tree.values.push_back(TreeValue{std::u16string(name.data(), chars), type, std::move(data)});
    }
    return TreeRead::Read;
}

TreeRead ReadKey(platform::KeyHandle key, KeyTree& tree, Reading& reading) {
    if (++reading.keys > reading.limits.keys || !reading.Count(2u * tree.name.size())) {
        return TreeRead::TooLarge;
    }
    platform::KeyInfo info;
    platform::Status status = platform::RegQueryInfoKeyW(key, &info);
    if (status != platform::kErrorSuccess) {
        return reading.Failed(status);
    }
    tree.stamp = KeyStamp{info.subKeys, info.values, info.lastWriteTime};
    if (TreeRead read = ReadValues(key, info, tree, reading); read != TreeRead::Read) {
        return read;
    }
    for (const TreeValue& value : tree.values) {
        tree.link = tree.link || (info.subKeys == 0 && IsLinkValue(value));
    }
    char16_t name[kKeyNameChars];
    for (std::uint32_t index = 0; index < info.subKeys; ++index) {
        std::uint32_t chars = kKeyNameChars;
        status = platform::RegEnumKeyExW(key, index, name, &chars);
        if (status != platform::kErrorSuccess) {
            return reading.Failed(status);
        }
        if (std::u16string(name, chars).find(u'\0') != std::u16string::npos) {
            // No call can name it: it would end early and open this key again.
            return reading.Failed(platform::kErrorBadPathname);
        }
        OwnedKey child;
        status = platform::RegOpenKeyExW(key, name, kLinkItself, view::kRead, child.Receive());
        if (status != platform::kErrorSuccess) {
            child.Release();  // a failed call hands back no key
            return reading.Failed(status);
        }
        tree.children.push_back(KeyTree{std::u16string(name, chars), false, {}, {}, {}});
        if (TreeRead read = ReadKey(child.Get(), tree.children.back(), reading);
            read != TreeRead::Read) {
            return read;
        }
    }
    // The key as it was first must still be: otherwise something came, went or changed meanwhile.
    KeyStamp after;
    status = ReadKeyStamp(key, after);
    if (status != platform::kErrorSuccess) {
        return reading.Failed(status);
    }
    return after == tree.stamp ? TreeRead::Read : TreeRead::Changed;
}

// The name the level's listing stores for the entry typed as `typed`: 2 when there is none.
platform::Status StoredName(platform::KeyHandle shell, const std::u16string& typed,
                            std::u16string& stored) {
    char16_t name[kKeyNameChars];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t chars = kKeyNameChars;
        platform::Status status = platform::RegEnumKeyExW(shell, index, name, &chars);
        if (status == platform::kErrorNoMoreItems) {
            return platform::kErrorFileNotFound;
        }
        if (status != platform::kErrorSuccess) {
            return status;
        }
        if (SameName(std::u16string(name, chars), typed)) {
            stored.assign(name, chars);
            return platform::kErrorSuccess;
        }
    }
}

// ---- Writing a tree back

// Keys by their names below the level's shell key.
using Path = std::vector<std::u16string>;

// What a restore changed, to take it away again when it fails part-way.
struct Journal {
    // The keys it made whose parents were there before: deleting them takes all it made.
    std::vector<Path> made;
    // The values it wrote on keys that were there before, with what they held.
    struct Value {
        Path key;
        std::u16string name;
        bool existed = false;
        std::uint32_t type = 0;
        std::string data;
    };
    std::vector<Value> values;
};

// Stores the data exactly as given: two units that are not zero follow it, so the platform adds
// no zero of its own to a string that has none.
platform::Status SetExactly(platform::KeyHandle key, const std::u16string& name, std::uint32_t type,
                            const std::string& data) {
    std::string padded = data + "\x01\x01";
    return platform::RegSetValueExW(key, name.c_str(), type,
                                    reinterpret_cast<const unsigned char*>(padded.data()),
                                    static_cast<std::uint32_t>(data.size()));
}

// What a value holds now, for the journal: 2 when there is no such value.
platform::Status ReadValue(platform::KeyHandle key, const std::u16string& name,
                           Journal::Value& old) {
    std::uint32_t size = 0;
    platform::Status status =
        platform::RegQueryValueExW(key, name.c_str(), &old.type, nullptr, &size);
    if (status != platform::kErrorSuccess) {
        return status;
    }
    old.data.assign(static_cast<std::size_t>(size) + 2, '\0');
    std::uint32_t got = size + 2;
    status = platform::RegQueryValueExW(key, name.c_str(), &old.type,
                                        reinterpret_cast<unsigned char*>(old.data.data()), &got);
    old.data.resize(got < size ? got : size);
    return status;
}

bool IsLink(platform::KeyHandle key) {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    return platform::RegQueryValueExW(key, kLinkValueName, &type, nullptr, &size) ==
               platform::kErrorSuccess &&
           type == platform::kRegLink;
}

// Opens the key at the first `count` names of `path` below `base`, each as a link where it is
// one; with no names, `base` itself again.
platform::Status OpenPath(platform::KeyHandle base, const Path& path, std::size_t count,
                          std::uint32_t access, OwnedKey& key) {
    OwnedKey held;
    platform::KeyHandle at = base;
    platform::Status status = platform::kErrorSuccess;
    for (std::size_t i = 0; i < count && status == platform::kErrorSuccess; ++i) {
        OwnedKey next;
        status = platform::RegOpenKeyExW(at, path[i].c_str(), kLinkItself, access | view::kExplorer,
                                         next.Receive());
        held = std::move(next);
        at = held.Get();
    }
    if (count == 0) {
        status = platform::RegOpenKeyExW(base, u"", 0, access | view::kExplorer, held.Receive());
    }
    if (status != platform::kErrorSuccess) {
        held.Release();  // a failed call hands back no key
        return status;
    }
    key = std::move(held);
    return platform::kErrorSuccess;
}

class Writer {
  public:
    explicit Writer(platform::KeyHandle base) : base_(base) {}

    // Writes `tree` as the subkey of `parent` at `path` (its names from the base).
    platform::Status Write(platform::KeyHandle parent, const KeyTree& tree, Path& path,
                           bool parentMade) {
        OwnedKey key;
        bool made = false;
        platform::Status status = platform::RegOpenKeyExW(
            parent, tree.name.c_str(), kLinkItself, kForWriting | view::kExplorer, key.Receive());
        if (status == platform::kErrorFileNotFound) {
            key.Release();
            status = platform::RegCreateKeyExW(
                parent, tree.name.c_str(), tree.link ? platform::kRegOptionCreateLink : 0,
                kForWriting | (tree.link ? platform::kKeyCreateLink : 0) | view::kExplorer,
                key.Receive(), nullptr);
            made = status == platform::kErrorSuccess;
            if (made && !parentMade) {
                journal_.made.push_back(path);
            }
        }
        if (status != platform::kErrorSuccess) {
            key.Release();
            return status;
        }
        // A link there where the kept key is none: writing below it would write into its
        // target, somewhere else.
        if (!made && !tree.link && IsLink(key.Get())) {
            return platform::kErrorAlreadyExists;
        }
        for (const TreeValue& value : tree.values) {
            Journal::Value old;
            old.key = path;
            old.name = value.name;
            if (!made) {
                status = ReadValue(key.Get(), value.name, old);
                old.existed = status == platform::kErrorSuccess;
                if (!old.existed && status != platform::kErrorFileNotFound) {
                    return status;
                }
            }
            status = SetExactly(key.Get(), value.name, value.type, value.data);
            if (status != platform::kErrorSuccess) {
                return status;
            }
            if (!made) {
                journal_.values.push_back(std::move(old));
            }
        }
        for (const KeyTree& child : tree.children) {
            path.push_back(child.name);
            status = Write(key.Get(), child, path, made);
            path.pop_back();
            if (status != platform::kErrorSuccess) {
                return status;
            }
        }
        return platform::kErrorSuccess;
    }

    // Takes away what was written: the values put back, then the keys made deleted.
    void Undo() {
        for (auto value = journal_.values.rbegin(); value != journal_.values.rend(); ++value) {
            OwnedKey key;
            if (OpenPath(base_, value->key, value->key.size(), platform::kKeySetValue, key) ==
                platform::kErrorSuccess) {
                if (value->existed) {
                    SetExactly(key.Get(), value->name, value->type, value->data);
                } else {
                    platform::RegDeleteValueW(key.Get(), value->name.c_str());
                }
            }
        }
        for (auto made = journal_.made.rbegin(); made != journal_.made.rend(); ++made) {
            OwnedKey parent;
            if (made->size() == 1) {
                DeleteSubtree(base_, made->back());
            } else if (OpenPath(base_, *made, made->size() - 1, platform::kKeyRead, parent) ==
                       platform::kErrorSuccess) {
                DeleteSubtree(parent.Get(), made->back());
            }
        }
    }

  private:
    platform::KeyHandle base_;
    Journal journal_;
};

// ---- The registry file

// UTF-16LE text handed on in pieces of at most kPiece bytes.
class FileText {
  public:
    explicit FileText(const std::function<bool(const std::string&)>& write) : write_(write) {}

    void Put(char16_t unit) {
        if (bytes_.size() + 2 > kPiece) {
            Flush();
        }
        bytes_ += static_cast<char>(unit & 0xFF);
        bytes_ += static_cast<char>(unit >> 8);
    }
    void Put(const std::u16string& text) {
        for (char16_t unit : text) {
            Put(unit);
        }
    }
    // ASCII text.
    void Put(const char* text) {
        for (; *text != '\0'; ++text) {
            Put(static_cast<char16_t>(static_cast<unsigned char>(*text)));
        }
    }
    void PutBytes(const std::string& bytes) { bytes_ += bytes; }

    bool Flush() {
        ok_ = ok_ && (bytes_.empty() || write_(bytes_));
        bytes_.clear();
        return ok_;
    }
    bool Ok() const { return ok_; }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    const std::function<bool(const std::string&)>& write_;
    std::string bytes_;
    bool ok_ = true;
};

// A quoted name or text as the registry editor writes it: backslashes and quotes escaped, one
// UTF-16 unit at a time.
void PutQuoted(FileText& text, const std::u16string& quoted) {
    text.Put(u'"');
    for (char16_t unit : quoted) {
        if (unit == u'\\' || unit == u'"') {
            text.Put(u'\\');
        }
        text.Put(unit);
    }
    text.Put(u'"');
}

// Data as "hex:", "hex(2):" ... bytes, comma-separated.
void PutHex(FileText& text, const std::string& bytes) {
    static const char16_t kDigits[] = u"0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (i != 0) {
            text.Put(u',');
        }
        text.Put(kDigits[byte >> 4]);
        text.Put(kDigits[byte & 0xF]);
    }
}

// The units of string data, when it is a text that reads back the same from quotes: whole
// units, one zero at the end and none before, no line break.
bool QuotableText(const TreeValue& value, std::u16string& units) {
    if (value.type != platform::kRegSz || value.data.size() < 2 || value.data.size() % 2 != 0) {
        return false;
    }
    units.clear();
    for (std::size_t i = 0; i < value.data.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(value.data[i]) |
                                       static_cast<unsigned char>(value.data[i + 1]) << 8);
    }
    if (units.back() != u'\0') {
        return false;
    }
    units.pop_back();
    return units.find_first_of(std::u16string(u"\r\n\0", 3)) == std::u16string::npos;
}

void PutValue(FileText& text, const TreeValue& value) {
    if (value.name.empty()) {
        text.Put(u'@');
    } else {
        PutQuoted(text, value.name);
    }
    text.Put(u'=');
    std::u16string units;
    if (QuotableText(value, units)) {
        PutQuoted(text, units);
    } else if (value.type == platform::kRegDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) {
            number =
                number << 8 | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        }
        char dword[16];
        std::snprintf(dword, sizeof dword, "dword:%08x", static_cast<unsigned>(number));
        text.Put(dword);
    } else {
        char kind[24];
        if (value.type == platform::kRegBinary) {
            std::snprintf(kind, sizeof kind, "hex:");
        } else {
            std::snprintf(kind, sizeof kind, "hex(%x):", static_cast<unsigned>(value.type));
        }
        text.Put(kind);
        PutHex(text, value.data);
    }
    text.Put(u"\r\n");
}

void PutKey(FileText& text, std::u16string& path, const KeyTree& tree) {
    text.Put(u'[');
    text.Put(path);
    text.Put(u"]\r\n");
    for (const TreeValue& value : tree.values) {
        PutValue(text, value);
    }
    text.Put(u"\r\n");
    for (const KeyTree& child : tree.children) {
        std::size_t length = path.size();
        path += u'\\' + child.name;
        PutKey(text, path, child);
        path.resize(length);
    }
}

}  // namespace

TreeRead ReadEntryTree(const RegistryAccess& registry, Level level, const std::string& name,
                       KeyTree& tree, const TreeLimits& limits, Outcome* failure) {
    tree = KeyTree{};
    Outcome ignored;
    Outcome& why = failure != nullptr ? *failure : ignored;
    why = Outcome{};
    platform::Status status = platform::kErrorSuccess;
    OwnedKey shell = registry.OpenKey(ShellKeyPath(level), false, &status);
    if (shell && !name.empty()) {
        status = StoredName(shell.Get(), text::Wide(name), tree.name);
    } else if (shell) {
        status = platform::kErrorFileNotFound;
    }
    OwnedKey entry;
    if (status == platform::kErrorSuccess) {
        status = platform::RegOpenKeyExW(shell.Get(), tree.name.c_str(), kLinkItself, view::kRead,
                                         entry.Receive());
    }
    if (status != platform::kErrorSuccess) {
        entry.Release();
        why = Outcome::FromStatus(status);
        return TreeRead::Failed;
    }
    Reading reading{limits};
    TreeRead read = ReadKey(entry.Get(), tree, reading);
    if (read == TreeRead::Failed) {
        why = Outcome::FromStatus(reading.status);
    }
    return read;
}

KeyCheck StillAsRead(const KeyTree& tree) {
    return [&tree](const KeyNames& names, const KeyStamp& now) {
        const KeyTree* at = &tree;
        for (const std::u16string& name : names) {
            const KeyTree* found = nullptr;
            for (const KeyTree& child : at->children) {
                if (child.name == name) {
                    found = &child;
                    break;
                }
            }
            if (found == nullptr) {
                return false;
            }
            at = found;
        }
        return at->stamp == now;
    };
}

Outcome RestoreEntryTree(const RegistryAccess& registry, Level level, const KeyTree& tree,
                         bool merge) {
    // The cascade's keys are made when missing, as part of what the restore made.
    platform::Status status = platform::kErrorSuccess;
    OwnedKey base = registry.OpenKey(texts::kShellKeyPath, true, &status);
    if (!base) {
        return Outcome::FromStatus(status);
    }
    Path path;
    if (level == Level::Second) {
        path = {u"ShortCut", u"shell"};
    }
    OwnedKey shell;
    status = OpenPath(base.Get(), path, path.size(), platform::kKeyRead, shell);
    if (status == platform::kErrorSuccess && !merge) {
        OwnedKey existing;
        if (platform::RegOpenKeyExW(shell.Get(), tree.name.c_str(), kLinkItself, view::kRead,
                                    existing.Receive()) == platform::kErrorSuccess) {
            return Outcome::Of(outcome::Kind::Exists);
        }
        existing.Release();
    }
    // The kept tree below the levels that lead to it: written as keys with no values, where
    // they are missing.
    KeyTree whole = tree;
    for (auto name = path.rbegin(); name != path.rend(); ++name) {
        KeyTree above;
        above.name = *name;
        above.children.push_back(std::move(whole));
        whole = std::move(above);
    }
    Writer writer(base.Get());
    Path written = {whole.name};
    status = writer.Write(base.Get(), whole, written, false);
    if (status != platform::kErrorSuccess) {
        writer.Undo();
    }
    return Outcome::FromStatus(status);
}

bool WriteRegistryFile(const std::string& parentKeyPath, const KeyTree& tree,
                       const std::function<bool(const std::string&)>& write) {
    FileText text(write);
    text.PutBytes(std::string("\xFF\xFE", 2));
    text.Put("Windows Registry Editor Version 5.00\r\n\r\n");
    std::u16string path = text::Wide(parentKeyPath) + u'\\' + tree.name;
    PutKey(text, path, tree);
    return text.Flush();
}

std::string RegistryFileBytes(const std::string& parentKeyPath, const KeyTree& tree) {
    std::string bytes;
    WriteRegistryFile(parentKeyPath, tree, [&bytes](const std::string& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}
