/*
 * Writes and probes single registry values by root code and value path, calling the platform
 * directly rather than going through RegistryAccess. A value path is split into its key and its
 * value name, and the root code becomes a root key handle. Encode turns the variant data into the
 * type, the padded bytes and the stated length that RegSetValueExA receives.
 */
#include "registry/RegistryValue.h"

#include "registry/ExplorerView.h"
#include "registry/Paths.h"

namespace {

// Unknown codes fall back to HKEY_CURRENT_USER through value_or, so no code is refused here,
// unlike in WriteValueUnderRoot.
platform::KeyHandle RootOf(int rootCode) {
    return platform::RootKey(paths::RootForCode(rootCode).value_or(platform::Root::CurrentUser));
}

// The bytes and type a value is stored as. Each buffer ends in a zero byte beyond the data,
// which the platform may read for string types.
struct Encoded {
    std::uint32_t type;
    Bytes bytes;
    // The byte count handed to the platform. For text it includes the terminating zero, for a
    // number it is 4, and for raw bytes it leaves out the pad.
    std::uint32_t length;
};

Encoded Encode(const RegistryData& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        Bytes bytes(text->begin(), text->end());
        bytes.push_back(0);
        return Encoded{platform::kRegSz, bytes, static_cast<std::uint32_t>(bytes.size())};
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // Only the low 32 bits are kept, low byte first: 0x100000005 is stored as 05 00 00 00.
        auto bits = static_cast<std::uint32_t>(*number);
        return Encoded{
            platform::kRegDword,
            Bytes{static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24),
                  0},
            4};
    }
    Bytes bytes = std::get<Bytes>(value);
    auto length = static_cast<std::uint32_t>(bytes.size());
    bytes.push_back(0);
    return Encoded{platform::kRegBinary, bytes, length};
}

}  // namespace

int WriteRegistryValue(int rootCode, const std::string& valuePath, const RegistryData& value,
                       platform::Status* status) {
    platform::Status ignored = platform::kErrorSuccess;
    platform::Status& result = status != nullptr ? *status : ignored;
    paths::ValuePath path = paths::SplitValuePath(valuePath);
    platform::KeyHandle root = RootOf(rootCode);
    OwnedKey key;
    // The key is first opened for writing. Only when that fails is it created, with every missing
    // level, and the creation's code replaces the open's.
    if (platform::RegOpenKeyExA(root, path.keyPath.c_str(), view::kWrite, key.Receive()) !=
        platform::kErrorSuccess) {
        key.Release();
        result = platform::RegCreateKeyExA(root, path.keyPath.c_str(), view::kMost, key.Receive(),
                                           nullptr);
        if (result != platform::kErrorSuccess) {
            key.Release();
            return 0;
        }
    }
    Encoded encoded = Encode(value);
    result = platform::RegSetValueExA(key.Get(), path.valueName.c_str(), encoded.type,
                                      encoded.bytes.data(), encoded.length);
    return result == platform::kErrorSuccess ? 1 : 0;
}

int RegistryValueExists(int rootCode, const std::string& valuePath) {
    paths::ValuePath path = paths::SplitValuePath(valuePath);
    OwnedKey key;
    platform::Status status =
        platform::RegOpenKeyExA(RootOf(rootCode), path.keyPath.c_str(), view::kRead, key.Receive());
    if (status != platform::kErrorSuccess) {
        key.Release();
        // A missing key counts as a missing value; any other refusal gives -1.
        return status == platform::kErrorFileNotFound ? 0 : -1;
    }
    std::uint32_t size = 0;
    status = platform::RegQueryValueExA(key.Get(), path.valueName.c_str(), nullptr, nullptr, &size);
    if (status == platform::kErrorSuccess) {
        return 1;
    }
    return status == platform::kErrorFileNotFound ? 0 : -1;
}
