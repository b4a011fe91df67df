// One password derivation at the server's default iteration count: OpenSSL's PKCS5_PBKDF2_HMAC against the
// server's own PBKDF2 (same output). Login capacity per hashing thread is the inverse of these times.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "server/protocol/pbkdf2.h"
#include "server/settings.h"

namespace {

const std::string PASSWORD = "Xq7pW2mZk9LbT4vRc8NdY3sH";  // the length of a generated password
const std::string SALT = "0123456789abcdef";
// The argument is the iteration count: the server's default.
const int ITERATIONS = zk::server::ServerSettings{}.passwordHashIterations;

void BM_OpenSslPbkdf2(benchmark::State& state) {
    unsigned char out[32];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(PASSWORD.data(), static_cast<int>(PASSWORD.size()),
                          reinterpret_cast<const unsigned char*>(SALT.data()), static_cast<int>(SALT.size()),
                          static_cast<int>(state.range(0)), EVP_sha256(), sizeof out, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_OpenSslPbkdf2)->Arg(ITERATIONS)->Unit(benchmark::kMillisecond);

void BM_ServerPbkdf2(benchmark::State& state) {
    int iterations = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(zk::server::Pbkdf2HmacSha256(PASSWORD, SALT, iterations, 32));
}
BENCHMARK(BM_ServerPbkdf2)->Arg(ITERATIONS)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
