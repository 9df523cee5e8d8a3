// Single-byte changes of a sound settings file through quentaro-cli diff: whatever the byte
// and its new value, diff never calls the two files the same (status 0). A change inside
// the configuration block comes with its checksum brought up to date, as an editor would
// write it; the checksum bytes themselves are left alone (a put writes them afresh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Cli.h"
#include "SilentPrompt.h"
#include "fuzz/StationImage.h"

namespace {

// The file is closed even after a short write, because fclose runs before written is looked at. A
// failure that shows only when buffered bytes are flushed at close also gives false.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// bytes holds the content of original and stays constant; each input changes a copy of it.
struct Files {
    std::string original;
    std::string changed;
    std::string bytes;
};

const Files& Setup() {
    // Runs once per process, on the first input of three bytes or more. Later inputs share the
    // directory and original, and overwrite only changed.
    static const Files files = [] {
        char pattern[] = "/tmp/quentaro-fuzz-diff-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        if (dir == nullptr)
            std::abort();
        Files made{std::string(dir) + "/a.qsf", std::string(dir) + "/b.qsf", {}};
        const quentaro::SettingsImage image = quentaro::test::StationImage();
        made.bytes.assign(image.begin(), image.end());
        made.bytes.push_back(static_cast<char>(quentaro::kConfigVersionNew));
        if (!WriteFile(made.original, made.bytes))
            std::abort();
        return made;
    }();
    return files;
}

int Diff(const std::string& a, const std::string& b) {
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* err = std::fopen("/dev/null", "w");
    const int status = quentaro::cli::RunCli({"diff", "--passwords", a, b}, out, err);
    std::fclose(out);
    std::fclose(err);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quentaro::test::InstallSilentPrompt();
    if (size < 3)
        return 0;
    const Files& files = Setup();
    // The first two bytes form a big-endian number: 0x02 0x10 gives 528. The remainder keeps every
    // offset inside the file, its final version byte included.
    const std::size_t offset =
        ((std::size_t{data[0]} << 8) | data[1]) % (quentaro::kSettingsFileSize);
    const auto value = static_cast<char>(data[2]);
    // Writing the value already there would leave two identical files, for which status 0 is
    // right.
    if (offset == quentaro::kChecksumOffset || offset == quentaro::kChecksumOffset + 1 ||
        files.bytes[offset] == value)
        return 0;
    std::string changed = files.bytes;
    changed[offset] = value;
    if (offset < quentaro::kConfigBlockEnd) {
        quentaro::SettingsImage image{};
        // The image has no room for the version byte, so just kImageSize bytes are copied. Only
        // the two checksum bytes go back into changed, which otherwise still differs from the
        // original in one byte.
        std::copy(changed.begin(), changed.begin() + quentaro::kImageSize, image.begin());
        quentaro::UpdateConfigChecksum(image);
        changed[quentaro::kChecksumOffset] = static_cast<char>(image[quentaro::kChecksumOffset]);
        changed[quentaro::kChecksumOffset + 1] =
            static_cast<char>(image[quentaro::kChecksumOffset + 1]);
    }
    if (!WriteFile(files.changed, changed))
        std::abort();
    // Both orders are tried, so a difference noticed from one side only is caught too.
    for (const auto& [a, b] : {std::pair{files.original, files.changed},
                               std::pair{files.changed, files.original}}) {
        // Any status but 0 passes, whatever its reason.
        if (Diff(a, b) == 0) {
            std::fprintf(stderr, "diff calls the file with byte %zu set to 0x%02x the same\n",
                         offset, static_cast<unsigned>(data[2]));
            std::abort();
        }
    }
    return 0;
}
