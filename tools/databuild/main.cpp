// quentaro-databuild: builds the shipped data files from their readable sources.
//
//   quentaro-databuild locations SOURCES_DIR DATA_DIR
//   quentaro-databuild templates KEYS_FILE DATA_DIR
//   quentaro-databuild settings DESCRIPTION DATA_DIR OUTPUT.qsf
//
// The same sources always give byte-identical files.
#include "LocationFiles.h"
#include "ReportTemplates.h"
#include "SettingsFiles.h"

#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: quentaro-databuild locations SOURCES_DIR DATA_DIR\n"
                 "       quentaro-databuild templates KEYS_FILE DATA_DIR\n"
                 "       quentaro-databuild settings DESCRIPTION DATA_DIR OUTPUT.qsf\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace quentaro::databuild;
    if (argc < 2) {
        return Usage();
    }
    std::string command = argv[1];
    bool done = false;
    if (command == "settings" && argc == 5) {
        done = BuildSettingsFile(argv[2], argv[3], argv[4]);
    } else if (argc != 4) {
        return Usage();
    } else if (command == "locations") {
        done = BuildLocationFiles(argv[2], argv[3]);
    } else if (command == "templates") {
        done = BuildReportTemplates(argv[2], argv[3]);
    } else {
        return Usage();
    }
    return done ? 0 : 1;
}
