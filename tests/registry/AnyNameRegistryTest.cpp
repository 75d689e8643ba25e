// Key and value names that only UTF-8 can hold, and the longest legal ones, through the
// registry layer: each is listed and deleted as itself, never as a look-alike. Run against the
// host stand-in and against the real registry under Wine.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/Sandbox.h"

namespace {

using sandbox::kUser;

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Names no code page but UTF-8 can hold, a look-alike of one of them, and the longest key
// names: 255 Chinese characters (765 bytes) and 127 emoji (254 UTF-16 characters, 508 bytes).
const std::vector<std::string> kNames = {
    "여기서 열기", "Open ✔ here", "Open ? here", "😀 Emoji", Repeated("长", 255), Repeated("😀", 127),
};

class AnyNameRegistry : public sandbox::RegistryCase {
  protected:
    void SetUp() override {
        sandbox::RegistryCase::SetUp();
        ASSERT_EQ(platform::kCodePageUtf8, platform::GetACP());
    }
};

TEST_F(AnyNameRegistry, KeysAreListedAsThemselves) {
    for (const std::string& name : kNames) {
        sandbox::CreateKey(std::string(kUser) + "\\" + name + "\\command");
    }
    std::vector<std::string> listed;
    ASSERT_EQ(static_cast<int>(kNames.size()), registry.EnumSubkeys(kUser, listed));
    std::vector<std::string> expected = kNames;
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(expected, listed);
}

TEST_F(AnyNameRegistry, EachKeyIsDeletedAsItselfAndNoOther) {
    for (const std::string& gone : kNames) {
        SCOPED_TRACE(gone);
        sandbox::Clear();
        for (const std::string& name : kNames) {
            sandbox::CreateKey(std::string(kUser) + "\\" + name + "\\command\\deeper");
        }
        EXPECT_TRUE(registry.DeleteKeyTree(std::string(kUser) + "\\" + gone));
        for (const std::string& name : kNames) {
            EXPECT_EQ(name != gone, sandbox::KeyExists(std::string(kUser) + "\\" + name)) << name;
        }
    }
}

TEST_F(AnyNameRegistry, ValuesKeepTheirNamesAndTexts) {
    const std::string longName = Repeated("값", 200);  // 600 bytes
    const std::string text = "C:\\도구 ✔\\😀.exe";
    ASSERT_TRUE(registry.WriteString(kUser, longName, text));
    ASSERT_TRUE(registry.WriteString(kUser, "Open ✔ here", "✔"));
    ASSERT_TRUE(registry.WriteString(kUser, "Open ? here", "?"));
    EXPECT_EQ(text, registry.ReadString(kUser, longName));
    EXPECT_EQ("✔", registry.ReadString(kUser, "Open ✔ here"));
    std::vector<std::string> names;
    std::vector<Bytes> data;
    std::vector<std::uint32_t> types;
    ASSERT_EQ(3, registry.EnumValues(kUser, names, data, types));
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {longName, "Open ✔ here", "Open ? here"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(registry.DeleteValue(kUser, "Open ✔ here"));
    EXPECT_EQ("?", registry.ReadString(kUser, "Open ? here"));
}

}  // namespace
