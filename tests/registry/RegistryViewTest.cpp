// Every key the program reaches is the one 64-bit Explorer reads, whichever process it runs in.
// The machine's scratch key lies below HKLM\SOFTWARE, which the 32-bit view of 64-bit Windows
// redirects: each case puts a different copy of the same key into each view and checks which
// one the program read, wrote or deleted. As a 32-bit process on 64-bit Windows (the host
// stand-in's wow64 runs), a call that leaves out the view reaches the 32-bit copy and fails here.
#include <string>
#include <vector>

#include "registry/RegistryValue.h"
#include "support/Sandbox.h"

namespace {

using sandbox::kMachine;
using sandbox::kMachineSub;
using sandbox::View;

Bytes B(const std::string& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

std::string Value(const std::string& keyPath, const std::string& name, View view) {
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(keyPath, name, view);
    return raw ? raw->bytes : "<absent>";
}

class RegistryView : public sandbox::RegistryCase {
  protected:
    // "Entry" in both views, with its own "seen" text and a subkey of its own in each.
    void SetUp() override {
        sandbox::RegistryCase::SetUp();
        sandbox::SetText(entry, "seen", "Explorer's");
        sandbox::SetText(entry + "\\Only64", "v", "64");
        sandbox::SetText(entry, "seen", "the 32-bit copy", View::View32);
        sandbox::SetText(entry + "\\Only32", "v", "32", View::View32);
    }

    const std::string entry = std::string(kMachine) + "\\Entry";
};

TEST_F(RegistryView, TheTwoViewsHoldTwoKeys) {
    // What every case below relies on, on the host stand-in and on the real platform alike.
    EXPECT_EQ(std::string("Explorer's\0", 11), Value(entry, "seen", View::Explorer));
    EXPECT_EQ(std::string("the 32-bit copy\0", 16), Value(entry, "seen", View::View32));
    EXPECT_FALSE(sandbox::KeyExists(entry + "\\Only32"));
    EXPECT_FALSE(sandbox::KeyExists(entry + "\\Only64", View::View32));
}

TEST_F(RegistryView, ReadsSeeExplorersKey) {
    EXPECT_EQ("Explorer's", registry.ReadString(entry, "seen"));
    EXPECT_TRUE(registry.KeyOrValueExists(entry + "\\Only64"));
    EXPECT_FALSE(registry.KeyOrValueExists(entry + "\\Only32"));
    std::vector<std::string> names;
    EXPECT_EQ(1, registry.EnumSubkeys(entry, names));
    EXPECT_EQ(std::vector<std::string>{"Only64"}, names);
    std::vector<std::string> valueNames;
    std::vector<Bytes> data;
    std::vector<std::uint32_t> types;
    ASSERT_EQ(1, registry.EnumValues(entry, valueNames, data, types));
    EXPECT_EQ(B(std::string("Explorer's\0\0", 12)), data[0]);
    EXPECT_EQ(1, RegistryValueExists(4, std::string(kMachineSub) + "\\Entry\\Only64\\v"));
    EXPECT_EQ(0, RegistryValueExists(4, std::string(kMachineSub) + "\\Entry\\Only32\\v"));
    EXPECT_TRUE(registry.OpenKey(entry + "\\Only64"));
    EXPECT_FALSE(registry.OpenKey(entry + "\\Only32"));
}

TEST_F(RegistryView, WritesReachExplorersKeyAlone) {
    struct Write {
        const char* what;
        bool (*write)(const RegistryAccess&, const std::string& entry);
        std::string key;  // below the entry, where the write lands
        std::string name;
    };
    for (const Write& w : std::vector<Write>{
             {"WriteString",
              [](const RegistryAccess&r, const std::string&e) {
                  return r.WriteString(e, "written", "x");
              },
              "", "written"},
             {"WriteValue into a new key",
              [](const RegistryAccess&r, const std::string&e) {
                  return r.WriteValue(e + "\\New", "written", B("x"), platform::kRegSz);
              },
              "\\New", "written"},
             {"OpenKey creating",
              [](const RegistryAccess&r, const std::string&e) {
                  return static_cast<bool>(r.OpenKey(e + "\\Made\\Deep", true));
              },
              "\\Made\\Deep", ""},
             {"WriteValueUnderRoot",
              [](const RegistryAccess&r, const std::string&) {
                  return r.WriteValueUnderRoot(4, std::string(kMachineSub) + "\\Entry\\Rooted",
                                               "written", B("x"));
              },
              "\\Rooted", "written"},
             {"WriteRegistryValue",
              [](const RegistryAccess&, const std::string&) {
                  return WriteRegistryValue(4, std::string(kMachineSub) + "\\Entry\\Path\\written",
                                            std::string("x")) == 1;
              },
              "\\Path", "written"},
         }) {
        ASSERT_TRUE(w.write(registry, entry)) << w.what;
        EXPECT_TRUE(sandbox::KeyExists(entry + w.key)) << w.what;
        if (!w.key.empty()) {
            EXPECT_FALSE(sandbox::KeyExists(entry + w.key, View::View32)) << w.what;
        }
        if (!w.name.empty()) {
            EXPECT_NE("<absent>", Value(entry + w.key, w.name, View::Explorer)) << w.what;
            EXPECT_EQ("<absent>", Value(entry + w.key, w.name, View::View32)) << w.what;
        }
    }
    EXPECT_EQ(std::string("the 32-bit copy\0", 16), Value(entry, "seen", View::View32));
}

TEST_F(RegistryView, DeletionsTakeExplorersKeyAndLeaveTheOtherView) {
    EXPECT_TRUE(registry.DeleteValue(entry, "seen"));
    EXPECT_EQ("<absent>", Value(entry, "seen", View::Explorer));
    EXPECT_EQ(std::string("the 32-bit copy\0", 16), Value(entry, "seen", View::View32));

    EXPECT_TRUE(registry.DeleteKeyTree(entry));
    EXPECT_FALSE(sandbox::KeyExists(entry));
    EXPECT_TRUE(sandbox::KeyExists(entry + "\\Only32", View::View32));
    platform::Status status = platform::kErrorSuccess;
    EXPECT_FALSE(registry.DeleteKeyTree(entry, &status));
    EXPECT_EQ(platform::kErrorFileNotFound, status);
}

}  // namespace
