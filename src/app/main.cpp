// quentaro: the OVRIN settings editor.
#include "app/SettingsApp.h"
#include "link/LineRestore.h"

int main(int argc, char** argv) {
    // Ended from outside (the session, a signal) with a port open, the line is put back.
    quentaro::RestoreLinesOnSignals();
    return quentaro::CSettingsApp::Run(argc, argv);
}
