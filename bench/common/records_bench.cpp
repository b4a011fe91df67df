// Cost of the work every backend call does on the main thread: writing the request record, signing it,
// reading the answer record and checking its digest.
#include <string>

#include <benchmark/benchmark.h>

#include "common/hash_string_helper.h"
#include "common/record.h"
#include "common/wire/wire.h"

namespace {

// Each row goes into both leaderboards, so MainPage(10) holds 20 player records, with order 1 to
// 10 and trophies 5000 down to 4991.
zk::GetMainPageResponseDTO MainPage(int rows) {
    zk::GetMainPageResponseDTO page;
    page.salt = "123456789";
    page.success = true;
    for (int i = 0; i < rows; ++i) {
        zk::PlayerDTO player;
        player._id = "user-" + std::to_string(i);
        player.order = i + 1;
        player.nickname = "Racer" + std::to_string(i);
        player.trophy = 5000 - i;
        player.country = "de";
        page.leaderboard.push_back(player);
        page.countryLeaderboard.push_back(player);
    }
    return page;
}

void BM_WriteSignedRequest(benchmark::State& state) {
    zk::SetNicknameRequestDTO request;
    request.jwt = std::string(180, 'j');
    request.nickname = "Zoomer";
    for (auto _ : state) {
        // Set before ToJson, because the same value must go into both the body and the hash's
        // second argument.
        request.salt = "1804289383";
        std::string body = zk::ToJson(request);
        benchmark::DoNotOptimize(zk::HashStringHelper::GetSha256Hash(body, request.salt + "user-42"));
    }
}
BENCHMARK(BM_WriteSignedRequest);

void BM_ReadAndCheckMainPage(benchmark::State& state) {
    std::string body = zk::ToJson(MainPage(static_cast<int>(state.range(0))));
    // The literal starts with the salt that MainPage sets. The loop rebuilds this string from the
    // parsed salt, so the two must change together.
    std::string hash = zk::HashStringHelper::GetSha256Hash(body, "123456789user-42");
    for (auto _ : state) {
        zk::GetMainPageResponseDTO page;
        // Parsing has to come first: it fills page.salt, which the digest check needs. If it
        // fails, && skips the check.
        bool ok = zk::FromJson(body, page) && zk::HashStringHelper::VerifySha256Hash(body, page.salt + "user-42", hash);
        benchmark::DoNotOptimize(ok);
    }
    // The body is counted once per iteration, though it is both parsed and hashed.
    state.SetBytesProcessed(static_cast<long>(state.iterations()) * static_cast<long>(body.size()));
}
BENCHMARK(BM_ReadAndCheckMainPage)->Arg(10)->Arg(50)->Arg(100);

void BM_WriteMainPage(benchmark::State& state) {
    auto page = MainPage(50);
    for (auto _ : state) benchmark::DoNotOptimize(zk::ToJson(page));
}
BENCHMARK(BM_WriteMainPage);

}  // namespace

BENCHMARK_MAIN();
