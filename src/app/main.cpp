// quentaro: the OVRIN settings editor.
#include "app/SettingsApp.h"

int main(int argc, char** argv) {
    return quentaro::CSettingsApp::Run(argc, argv);
}
