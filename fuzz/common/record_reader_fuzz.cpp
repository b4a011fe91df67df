// Backend answers are outside input: every byte string must read as a record or fail cleanly, and what reads
// must write back to text that reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/crypto.h"
#include "common/record.h"
#include "common/wire/wire.h"

namespace {

template <typename T>
void RoundTrip(std::string_view text) {
    T record;
    if (!zk::FromJson(text, record)) return;
    std::string written = zk::ToJson(record);
    T again;
    if (!zk::FromJson(written, again) || zk::ToJson(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<zk::LoginResponseDTO>(text);
    RoundTrip<zk::GetMainPageResponseDTO>(text);
    RoundTrip<zk::FindOpponentResponseDTO>(text);
    RoundTrip<zk::JoinTournamentResponseDTO>(text);
    RoundTrip<zk::FindCountryResponseDTO>(text);
    if (auto bytes = zk::crypto::Base64Decode(text)) {
        if (zk::crypto::Base64Encode(*bytes) != text) std::abort();
    }
    return 0;
}
