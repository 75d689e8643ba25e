#include "registry/TreeDeletion.h"

#include "common/Text.h"
#include "platform/Messages.h"
#include "registry/ExplorerView.h"
#include "registry/OwnedKey.h"

namespace {

// Each key is opened as a link where it is one, to be listed and deleted: a link opened so
// has no subkeys, and its deletion takes the link alone.
constexpr std::uint32_t kForDeletion =
    platform::kDelete | platform::kKeyQueryValue | platform::kKeyEnumerateSubKeys | view::kExplorer;

// The subkey names of an open key, in the order the registry hands them out; a key name is at
// most 255 UTF-16 units (Wine takes one more). The waiting window messages are dispatched after
// each.
platform::Status ListSubkeys(platform::KeyHandle key, std::vector<std::u16string>& names) {
    char16_t name[platform::kMaxKeyNameChars + 2];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t chars = platform::kMaxKeyNameChars + 2;
        platform::Status status = platform::RegEnumKeyExW(key, index, name, &chars);
        if (status == platform::kErrorNoMoreItems) {
            return platform::kErrorSuccess;
        }
        if (status != platform::kErrorSuccess) {
            return status;
        }
        names.emplace_back(name, chars);
        platform::DispatchWaitingMessages();
    }
}

class Deleter {
  public:
    explicit Deleter(const KeyCheck& check) : check_(check) {}

    // The first pass: every key opens for deletion and passes the check.
    bool Check(platform::KeyHandle parent, const std::u16string& name, KeyNames& names) {
        OwnedKey key;
        if (!Open(parent, name, names, key)) {
            return false;
        }
        if (check_) {
            KeyStamp stamp;
            platform::Status status = ReadKeyStamp(key.Get(), stamp);
            if (status != platform::kErrorSuccess) {
                return Fail(status, names);
            }
            if (!check_(names, stamp)) {
                result_.changed = true;
                result_.failedKey = names;
                return false;
            }
        }
        std::vector<std::u16string> children;
        if (!List(key.Get(), names, children)) {
            return false;
        }
        for (const std::u16string& child : children) {
            names.push_back(child);
            bool passed = Check(key.Get(), child, names);
            names.pop_back();
            if (!passed) {
                return false;
            }
        }
        return true;
    }

    // The second pass: depth first, each key through its own handle.
    bool Delete(platform::KeyHandle parent, const std::u16string& name, KeyNames& names) {
        OwnedKey key;
        if (!Open(parent, name, names, key)) {
            return false;
        }
        std::vector<std::u16string> children;
        if (!List(key.Get(), names, children)) {
            return false;
        }
        for (const std::u16string& child : children) {
            names.push_back(child);
            bool deleted = Delete(key.Get(), child, names);
            names.pop_back();
            if (!deleted) {
                return false;
            }
        }
        platform::Status status = platform::NtDeleteKey(key.Get());
        if (status != platform::kErrorSuccess) {
            return Fail(status, names);
        }
        deletedAny_ = true;
        return true;
    }

    TreeDeletion Result() {
        result_.partly = deletedAny_ && !result_.Done();
        return result_;
    }

  private:
    bool Open(platform::KeyHandle parent, const std::u16string& name, const KeyNames& names,
              OwnedKey& key) {
        // A name holding U+0000 cannot be named to the platform: it would end early and open
        // the key above, whose subkeys would then be listed again and again.
        if (name.empty() || name.find(u'\0') != std::u16string::npos) {
            return Fail(platform::kErrorBadPathname, names);
        }
        platform::Status status = platform::RegOpenKeyExW(
            parent, name.c_str(), platform::kRegOptionOpenLink, kForDeletion, key.Receive());
        if (status != platform::kErrorSuccess) {
            key.Release();  // a failed call hands back no key
            return Fail(status, names);
        }
        return true;
    }

    bool List(platform::KeyHandle key, const KeyNames& names,
              std::vector<std::u16string>& children) {
        platform::Status status = ListSubkeys(key, children);
        return status == platform::kErrorSuccess || Fail(status, names);
    }

    bool Fail(platform::Status status, const KeyNames& names) {
        result_.status = status;
        result_.failedKey = names;
        return false;
    }

    const KeyCheck& check_;
    TreeDeletion result_;
    bool deletedAny_ = false;
};

}  // namespace

platform::Status ReadKeyStamp(platform::KeyHandle key, KeyStamp& stamp) {
    platform::KeyInfo info;
    platform::Status status = platform::RegQueryInfoKeyW(key, &info);
    if (status == platform::kErrorSuccess) {
        stamp = KeyStamp{info.subKeys, info.values, info.lastWriteTime};
    }
    return status;
}

std::string KeyNamesText(const KeyNames& names) {
    std::u16string path;
    for (const std::u16string& name : names) {
        path += (path.empty() ? u"" : u"\\") + name;
    }
    return text::Ansi(path);
}

TreeDeletion DeleteSubtree(platform::KeyHandle parent, const std::u16string& name,
                           const KeyCheck& check) {
    Deleter deleter(check);
    KeyNames names;
    if (deleter.Check(parent, name, names)) {
        deleter.Delete(parent, name, names);
    }
    return deleter.Result();
}
