#include "Cli.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsReport.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <string>

namespace quentaro::cli {

namespace {

// Passes messages on, and remembers whether any told of damaged data (an "Error" box:
// location data that does not fit the file, a template or temporary file that failed).
class ErrorCountingPrompt : public UserPrompt {
public:
    explicit ErrorCountingPrompt(UserPrompt& inner) : mInner(inner) {}
    MsgAnswer ShowMessage(const Message& message) override {
        if (message.icon == MsgIcon::Error || message.caption == "Error")
            ++errors;
        return mInner.ShowMessage(message);
    }
    void SetStatusText(const std::string& text) override { mInner.SetStatusText(text); }
    int errors = 0;

private:
    UserPrompt& mInner;
};

} // namespace

int ReportCommand(CliContext& context) {
    bool writeDate = true;
    bool passwords = false;
    std::string path;
    int files = 0;
    bool operands = false;
    for (const auto& arg : context.args) {
        if (operands) {
            path = arg;
            ++files;
        } else if (arg == "--") {
            operands = true; // everything after it is a file, even when it starts with '-'
        } else if (arg == "--no-date") {
            writeDate = false;
        } else if (arg == "--passwords") {
            passwords = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            files = -1;
            break;
        } else {
            path = arg;
            ++files;
        }
    }
    if (files != 1 || path.empty()) {
        std::fputs("usage: quentaro-cli report [--no-date] [--passwords] FILE\n", context.err);
        return kExitUsage;
    }

    ErrorCountingPrompt prompt(Prompt());
    ScopedPrompt scope(prompt);
    SettingsDocument document;
    if (!OpenSettingsForCli(document, path))
        return kExitFailed;
    LocationCatalog catalog;
    if (!catalog.LoadCatalogs(document))
        return kExitFailed;

    // The date line in the user's own form, as the editor shows it.
    std::setlocale(LC_TIME, "");
    SettingsReport report(document.CurrentImage(), document.mConfigVersion, catalog);
    report.SetWriteDate(writeDate);
    // A report leaves the station (version control, mail): passwords only when asked for.
    report.SetMaskPasswords(!passwords);
    const auto made = report.Write(path, std::time(nullptr));
    // A report made with damaged data files is not printed: a script would take it for a
    // good one.
    if (!made || prompt.errors > 0)
        return kExitFailed;
    errno = 0;
    if (std::fwrite(made->text.data(), 1, made->text.size(), context.out) != made->text.size() ||
        std::fflush(context.out) != 0) {
        std::fprintf(context.err, "quentaro-cli: can't write the output: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        std::clearerr(context.out); // told already
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace quentaro::cli
