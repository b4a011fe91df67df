/*
 * Loads a build's settings from a JSON file and writes the defaults out as JSON. A load passes
 * four gates: open the file, parse it, read the object into a copy of the caller's record, and
 * check that copy. The caller's record is assigned after the last gate, so a failure at an earlier
 * one leaves it as it was.
 */
#include "common/build_settings.h"

#include <fstream>
#include <sstream>

#include "common/crypto.h"

namespace zk {
namespace {

bool Check(const BuildSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (settings.pepper.empty()) return fail("'pepper' is empty");
    if (settings.localDataSalt.empty()) return fail("'localDataSalt' is empty");
    if (settings.legacyCipherPassword.empty()) return fail("'legacyCipherPassword' is empty");
    // An empty string passes, since HexDecode turns it into zero bytes; an odd length or a stray
    // character fails.
    if (!crypto::HexDecode(settings.legacyCipherSaltHex)) return fail("'legacyCipherSaltHex' is not hexadecimal");
    return true;
}

}  // namespace

bool LoadBuildSettings(const std::filesystem::path& file, BuildSettings& out, std::string* error) {
    // Binary mode keeps the bytes as they are on disk, so the byte position in a syntax error fits
    // the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();

    nlohmann::ordered_json value;
    try {
        value = nlohmann::ordered_json::parse(text.str());
    } catch (const nlohmann::ordered_json::parse_error& exception) {
        // The library's own message quotes the text near the fault, which may be a secret: give the place only.
        if (error)
            *error = file.string() + " is not JSON (syntax error at byte " + std::to_string(exception.byte) + ")";
        return false;
    } catch (const std::exception&) {
        if (error) *error = file.string() + " is not JSON";
        return false;
    }
    BuildSettings settings = out;
    std::string readError;
    if (!value.is_object()) {
        if (error) *error = file.string() + " does not hold a JSON object";
        return false;
    }
    // Read over the current values, not over a fresh record: a key the file lacks keeps what `out` holds.
    record_detail::ReadContext context;
    bool ok = false;
    try {
        ok = ZkRecordRead(value, settings, context);
    } catch (const std::exception&) {
        // `ok` is still false here, so the exception leaves through the same report as an ordinary
        // read failure.
        context.error = "unreadable";
    }
    if (!ok) {
        if (error) *error = file.string() + ": " + context.error;
        return false;
    }
    if (!Check(settings, error)) return false;
    out = std::move(settings);
    return true;
}

std::string DefaultBuildSettingsText() {
    return ToJsonValue(BuildSettings{}).dump(2) + "\n";
}

}  // namespace zk
